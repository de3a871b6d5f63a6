// The process entry: --check, the account tools, --version and --help are
// handled first (see server/options.h); otherwise it runs the start-up
// order: configuration first,
// then the attribute keywords and command processing, the resource statistics,
// the world and finally the network server, which serves players for the rest
// of the process's life. It exits 1 when it cannot listen. After a reboot
// (--handover) the same order runs, and the connections the process before
// held are taken back once the server listens (server/reboot.h).
#include <memory>
#include <utility>

#include "admin/bans.h"
#include "admin/countdown.h"
#include "admin/reboot_action.h"
#include "attr/register.h"
#include "cmd/cmd.h"
#include "cmd/save.h"
#include "comms/options.h"
#include "comms/server.h"
#include "comms/session.h"
#include "config/config.h"
#include "frontend/frontend.h"
#include "frontend/names.h"
#include "frontend/resume_tokens.h"
#include "has/writer.h"
#include "log/log.h"
#include "server/autosave.h"
#include "server/data_lock.h"
#include "server/options.h"
#include "server/reboot.h"
#include "server/server_status.h"
#include "server/shutdown.h"
#include "server/signals.h"
#include "stats/metrics.h"
#include "stats/resource_stats.h"
#include "web/edge.h"
#include "web/metrics_page.h"
#include "zones/zones.h"

int main(int argc, char** argv) {
  using namespace tarnway;

  // What a reboot runs again: resolved before anything can replace it.
  server::RememberExecutable();
  // Returns only when the arguments ask the server to serve players.
  const server::Options options = server::HandleArguments(argc, argv);

  // C++ gives static objects in different files no dependable order of
  // initialisation, so nothing may read a setting from a static initialiser.
  // Loading the configuration is therefore the first thing main does, and
  // whatever is sized from a setting (the player slot pool and the message
  // buffer pool, both from Server.MaxPlayers) is built after this call.
  config::Load();

  // After a reboot: what the process before handed over, read once.
  std::optional<server::Handover> handover;
  if (options.handover) {
    log::Printf("Reboot: taking over from {}", *options.handover);
    handover = server::ReadHandover(*options.handover);
    if (!handover) server::CloseHandedOverSockets();
  }

  // The player files are this process's from here to exit: the offline
  // account tools, and a second server, see the lock and keep off. A
  // reboot kept it locked across exec.
  if (std::string why;
      !(handover && server::AdoptDataLock(handover->lock_fd, &why))) {
    if (handover) log::Printf("Reboot: the lock was not handed over: {}", why);
    if (!server::AcquireDataLock(&why)) {
      log::Printf("Cannot start: {}", why);
      if (handover) server::AbandonHandover(*handover, why);
      return 1;
    }
  }

  // Records are decoded through the attribute keywords; the command
  // registry, the message buffer pool and the events' Script hook must
  // exist before the first event is scheduled (zone loading schedules).
  attr::RegisterMarshalers();
  cmd::Install();
  cmd::RemoveLeftoverSaves();

  // Periodic resource statistics in the log.
  stats::Start();

  // Load and link the world from DataDir/zones. The check before a reboot
  // passed with none: a warning now means the world changed meanwhile.
  const uint64_t warned = log::Warnings();
  zones::Load();
  if (handover && log::Warnings() > warned) {
    server::AbandonHandover(*handover, "the world loaded with warnings");
  }
  // The resume tokens of the players the reboot could not carry across.
  if (handover) frontend::ResumeTokens().Import(handover->tokens);

  // The admins' powers: bans read now (a banned address is refused from
  // the first connection on), characters known to #BAN through the name
  // index, and #SHUTDOWN ending the server as SIGTERM does.
  admin::Bans().List();
  admin::SetCharacterLookup(
      [](std::string_view name) { return frontend::Names().Taken(name, ""); });
  admin::SetShutdownAction(server::RequestShutdown);

  // Every connection gets a front end: the dialogue of login, account
  // creation, the main menu and the game.
  comms::SetFrontendFactory([](log::Conn conn_log,
                               std::shared_ptr<has::Writer> out,
                               has::Runner& runner) {
    return comms::AdaptSession(
        frontend::New(std::move(conn_log), std::move(out), &runner));
  });

  // A shutdown signal from here on is kept until the watcher below acts on
  // it; before, it would end the process as if killed.
  server::InstallShutdownSignals();

  // Thousands of players need thousands of descriptors.
  comms::RaiseFileLimit();

  // Serves players until the server is stopped. A listener that cannot be
  // set up has logged why; the process then ends with a failure status.
  comms::Server server(comms::OptionsFromConfig());
  // Plain TCP players speak telnet (or nothing, and get plain text).
  server.SetPresentationFactory(server::NewTelnetPresentation);
  const comms::CountConnection count_telnet = [](int delta) {
    if (delta > 0) {
      stats::ConnectionOpened(stats::Transport::kTelnet);
    } else {
      stats::ConnectionClosed(stats::Transport::kTelnet);
    }
  };
  if (!server.Open(config::Server.Host, config::Server.Port, count_telnet)) {
    if (handover) server::AbandonHandover(*handover, "cannot listen");
    server::ReleaseDataLock();
    return 1;
  }
  // The browser client (Web.Port, Web.TLSPort) and the game over TLS
  // (Server.TLSPort), on the same I/O threads and through the same quota,
  // slots and front end; each one that cannot start has logged why. The
  // server keeps them, with their routes and the metrics page (/metrics,
  // for Web.Metrics only).
  auto routes = web::NewRoutes();
  auto metrics = std::make_shared<const web::MetricsPage>(config::Web.Metrics);
  routes->Handle("/metrics", [metrics](const web::Request& req,
                                       const web::RequestContext& ctx) {
    return metrics->Answer(req, ctx);
  });
  web::OpenEdge(server, routes, server::NewTelnetPresentation);

  // The players of the process before: each back where it stood.
  if (handover) server::TakeOver(server, *handover, count_telnet);

  server::AutoSave autosave(config::Server.AutoSave);
  autosave.Start();
  // SIGHUP or an admin's #REBOOT: the same reboot.
  server::SetUpReboot(server, autosave);
  admin::SetRebootAction(server::StartReboot);
  server::SetRebootSignal([] {
    server::StartReboot({.by = "SIGHUP", .reason = "", .tell = nullptr});
  });
  // SIGTERM or SIGINT stops accepting everywhere, so Run returns and the
  // orderly shutdown (server/shutdown.h) tells, saves and closes, then
  // exits 0.
  server::WatchShutdownSignals([&server] { server.Stop(); });
  server.Run();
  server::Shutdown(server, autosave);
}
