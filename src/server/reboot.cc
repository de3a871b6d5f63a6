#include "server/reboot.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "admin/connections.h"
#include "admin/reboot_action.h"
#include "attr/player.h"
#include "cmd/save.h"
#include "comms/telnet/telnet.h"
#include "frontend/resume_tokens.h"
#include "has/thing.h"
#include "log/log.h"
#include "server/check_run.h"
#include "server/data_lock.h"
#include "server/server_status.h"
#include "server/signals.h"
#include "stats/player_list.h"
#include "text/strings.h"

extern char** environ;

namespace tarnway::server {
namespace {

using Clock = std::chrono::steady_clock;

// How long each wait of the hand-over may take before it gives up.
constexpr auto kCheckTime = std::chrono::minutes(2);
constexpr auto kHoldTime = std::chrono::seconds(10);
constexpr auto kCloseTime = std::chrono::seconds(10);
// Saves at once: the disk's flushes overlap, and a thousand players are
// saved in a fraction of a second.
constexpr size_t kSavers = 16;
// The check's lines an admin is shown.
constexpr size_t kToldLines = 12;

struct Setup {
  std::string exe;  // resolved at start-up
  comms::Server* server = nullptr;
  AutoSave* autosave = nullptr;
};

Setup& setup() {
  static Setup* const s = new Setup;
  return *s;
}

std::atomic<bool> running{false};

std::string since(Clock::time_point t) {
  return text::DurationString(
      std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - t));
}

void tell(const admin::RebootRequest& r, const std::string& text) {
  if (r.tell) r.tell(text);
}

// One connection being handed over, with what its front end shows.
struct Held {
  comms::Server::HandOff off;
  CarriedConnection carried;
};

// The account stem of a character, or empty.
std::string accountOf(const has::ThingPtr& player) {
  if (!player) return {};
  return attr::FindPlayer(*player).Account().account;
}

// The links of connections that cannot cross exec: each is given a token
// when in the game, told, and hung up; its front end's closing saves it.
std::vector<std::shared_ptr<admin::Link>> closeUncarried() {
  std::vector<std::shared_ptr<admin::Link>> closing;
  for (const auto& link : admin::Connected().All()) {
    std::shared_ptr<has::Writer> out = link->Output();
    if (!out || out->CrossesReboot()) continue;
    has::ThingPtr player = link->Player();
    const std::string account = accountOf(player);
    if (player && link->GetStage() == admin::Stage::kGame && !account.empty()) {
      frontend::OfferResume(*out, account, link->Character());
    }
    out->Write(kRebootNotice);
    out->Hangup("server rebooting");
    closing.push_back(link);
  }
  return closing;
}

// Until every one of the links has closed (its character saved), or the
// time is up; how many are left.
size_t waitClosed(const std::vector<std::shared_ptr<admin::Link>>& links,
                  std::chrono::nanoseconds timeout) {
  const auto until = Clock::now() + timeout;
  for (;;) {
    size_t left = 0;
    for (const auto& l : links) left += l->Output() != nullptr;
    if (left == 0 || Clock::now() >= until) return left;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// Saves each player quietly, kSavers at a time; how many failed.
size_t saveAll(const std::vector<has::ThingPtr>& players) {
  std::atomic<size_t> next{0};
  std::atomic<size_t> failed{0};
  std::vector<std::thread> savers;
  const size_t n = std::min(kSavers, players.size());
  for (size_t i = 0; i < n; ++i) {
    savers.emplace_back([&] {
      for (size_t k = next++; k < players.size(); k = next++) {
        if (!cmd::SaveQuietly(players[k])) ++failed;
      }
    });
  }
  for (std::thread& t : savers) t.join();
  return failed.load();
}

// Matches each connection held with its front end's link: the stage, and
// the character of one in the menu or the game.
std::vector<Held> describe(std::vector<comms::Server::HandOff> offs) {
  std::map<const has::Writer*, std::shared_ptr<admin::Link>> links;
  for (const auto& link : admin::Connected().All()) {
    if (auto out = link->Output()) links[out.get()] = link;
  }
  std::vector<Held> held;
  for (comms::Server::HandOff& off : offs) {
    Held h;
    h.carried.fd = off.state.fd;
    h.carried.remote = off.state.remote;
    h.carried.unread = std::move(off.state.unread);
    h.carried.raw = std::move(off.state.raw);
    off.conn->WithPresentation([&](comms::Presentation& p) {
      if (auto* t = dynamic_cast<comms::telnet::Telnet*>(&p)) {
        h.carried.telnet = t->Save();
      }
    });
    auto it = links.find(off.conn.get());
    if (it != links.end()) {
      has::ThingPtr player = it->second->Player();
      const std::string account = accountOf(player);
      const admin::Stage stage = it->second->GetStage();
      if (player && !account.empty() && stage != admin::Stage::kLogin) {
        h.carried.account = account;
        h.carried.character = it->second->Character();
        h.carried.stage = stage == admin::Stage::kGame
                              ? CarriedConnection::Stage::kGame
                              : CarriedConnection::Stage::kMenu;
      }
    }
    h.off = std::move(off);
    held.push_back(std::move(h));
  }
  return held;
}

void setCloseOnExec(int fd, bool on) {
  int flags = ::fcntl(fd, F_GETFD);
  if (flags < 0) return;
  ::fcntl(fd, F_SETFD, on ? (flags | FD_CLOEXEC) : (flags & ~FD_CLOEXEC));
}

// Every descriptor but the standard ones closes at exec, except those
// kept; undone (kept ones close at exec again) when exec fails.
void keepAcrossExec(const std::vector<int>& kept) {
  // Sockets Asio opened have no close-on-exec flag: a listener left open
  // would keep the new process from listening.
  if (::syscall(SYS_close_range, 3U, ~0U, 4U /* CLOSE_RANGE_CLOEXEC */) != 0) {
    for (const auto& entry :
         std::filesystem::directory_iterator("/proc/self/fd")) {
      int fd = std::atoi(entry.path().filename().c_str());
      if (fd > 2) setCloseOnExec(fd, true);
    }
  }
  for (int fd : kept) setCloseOnExec(fd, false);
}

// Everything held goes on as before the reboot began.
void carryOn(const admin::RebootRequest& r, const std::vector<int>& kept,
             std::string_view why) {
  for (int fd : kept) setCloseOnExec(fd, true);
  setup().server->CarryOn();
  setup().autosave->Start();
  log::Printf("Reboot abandoned: {}. Carrying on.", why);
  tell(r, "Reboot abandoned: " + std::string(why) + ".");
}

void reboot(admin::RebootRequest r) {
  const auto started = Clock::now();
  const auto started_wall = std::chrono::system_clock::now();
  log::Printf("Reboot asked for by {}{}{}.", r.by, r.reason.empty() ? "" : ": ",
              r.reason);
  Setup& s = setup();

  // 1. The check, of the very file that will be exec'd.
  int exe = ::open(s.exe.c_str(), O_RDONLY | O_CLOEXEC);
  if (exe < 0) {
    const std::string why =
        "cannot open " + s.exe + ": " + std::strerror(errno);
    log::Printf("Reboot refused: {}.", why);
    tell(r, "Reboot refused: " + why + ".");
    return;
  }
  log::Printf("Reboot: checking {} --check.", s.exe);
  CheckResult check = RunCheck(exe, s.exe, kCheckTime);
  for (const std::string& line : check.lines) {
    log::Printf("Reboot check: {}", line);
  }
  if (!check.passed) {
    const std::string why =
        check.failure.empty() ? std::string("the check failed") : check.failure;
    log::Printf("Reboot refused: {} (after {}).", why, since(started));
    std::string told = "Reboot refused: " + why + ".";
    for (const std::string& line : CheckProblems(check.lines, kToldLines)) {
      told += "\n  " + line;
    }
    tell(r, told);
    ::close(exe);
    return;
  }
  log::Printf("Reboot: check passed in {}.", since(started));
  tell(r, "Check passed, rebooting now.");

  // 2. Autosave stops; what cannot cross exec is closed, and so saved.
  s.autosave->Stop();
  const auto uncarried = closeUncarried();
  // 3. The telnet connections are held, their output sent.
  std::vector<Held> held = describe(s.server->HandOver(kHoldTime));
  std::vector<int> kept;
  for (const Held& h : held) kept.push_back(h.carried.fd);
  log::Printf("Reboot: {} telnet connections held in {}.", held.size(),
              since(started));
  if (size_t left = waitClosed(uncarried, kCloseTime); left > 0) {
    log::Printf("Reboot: {} other connections still closing.", left);
  }
  log::Printf("Reboot: {} other connections closed.", uncarried.size());

  // Everyone still in the game: the connections held, and any whose
  // connection failed meanwhile and so never quit.
  std::vector<has::ThingPtr> players;
  for (const auto& p : stats::Players().Things(nullptr)) {
    players.push_back(std::const_pointer_cast<has::Thing>(p));
  }
  if (size_t failed = saveAll(players); failed > 0) {
    // Their characters would come back as last saved: not a reboot to do.
    carryOn(r, {},
            std::to_string(failed) + " of " + std::to_string(players.size()) +
                " players could not be saved");
    ::close(exe);
    return;
  }
  log::Printf("Reboot: {} players in the game saved in {}.", players.size(),
              since(started));

  // 4. The hand-over file, then exec.
  Handover handover;
  handover.started = started_wall;
  handover.lock_fd = DataLockFd();
  for (Held& h : held) handover.connections.push_back(std::move(h.carried));
  handover.tokens = frontend::ResumeTokens().Export();
  const std::filesystem::path file = HandoverPath();
  if (std::string error; !WriteHandover(file, handover, &error)) {
    carryOn(r, {}, "cannot write " + file.string() + ": " + error);
    ::close(exe);
    return;
  }
  if (handover.lock_fd >= 0) kept.push_back(handover.lock_fd);
  if (ShutdownRequested()) {
    // SIGTERM meanwhile: the shutdown closes (and saves) everyone instead.
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    ::close(exe);
    carryOn(r, {}, "the server is shutting down");
    return;
  }
  log::Printf("Reboot: hand-over file written; exec {} after {}.", s.exe,
              since(started));
  std::string arg0 = s.exe;
  std::string arg1 = "--handover";
  std::string arg2 = file.string();
  char* argv[] = {arg0.data(), arg1.data(), arg2.data(), nullptr};
  keepAcrossExec(kept);
  std::fflush(nullptr);
  ::syscall(SYS_execveat, exe, "", argv, environ, AT_EMPTY_PATH);
  const std::string why = std::string("exec failed: ") + std::strerror(errno);
  std::error_code ignored;
  std::filesystem::remove(file, ignored);
  ::close(exe);
  carryOn(r, kept, why);
}

}  // namespace

void RememberExecutable() {
  char buf[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n > 0) setup().exe.assign(buf, static_cast<size_t>(n));
}

void SetUpReboot(comms::Server& server, AutoSave& autosave) {
  setup().server = &server;
  setup().autosave = &autosave;
}

void StartReboot(admin::RebootRequest request) {
  if (!setup().server || setup().exe.empty()) {
    log::Printf("Reboot refused: the server cannot reboot itself.");
    tell(request, "Reboot refused: the server cannot reboot itself.");
    return;
  }
  if (ShutdownRequested()) {
    log::Printf("Reboot refused: the server is shutting down.");
    tell(request, "Reboot refused: the server is shutting down.");
    return;
  }
  if (running.exchange(true)) {
    log::Printf("Reboot asked for by {} refused: a reboot is under way.",
                request.by);
    tell(request, "A reboot is under way already.");
    return;
  }
  std::thread([request = std::move(request)]() mutable {
    try {
      reboot(std::move(request));
    } catch (const std::exception& e) {
      log::Printf("Reboot failed: {}", e.what());
    }
    // A refused check ends here; a carried-on reboot has said so.
    running.store(false);
  }).detach();
}

void TakeOver(comms::Server& server, const Handover& handover,
              comms::CountConnection count) {
  size_t adopted = 0;
  for (const CarriedConnection& c : handover.connections) {
    comms::ClientStart start;
    if (c.stage != CarriedConnection::Stage::kLogin) {
      start.ticket = comms::ResumeTicket{
          .account = c.account,
          .character = c.character,
          .into_game = c.stage == CarriedConnection::Stage::kGame};
    }
    start.unread = c.unread;
    start.raw = c.raw;
    auto telnet = std::make_unique<comms::telnet::Telnet>(
        comms::telnet::Telnet::Settings{.mssp = ServerStatus}, c.telnet);
    if (server.Adopt(c.fd, std::move(telnet), std::move(start), count)) {
      ++adopted;
    }
  }
  const auto took = std::chrono::system_clock::now() - handover.started;
  log::Printf(
      "Reboot complete: {} of {} connections taken over, {} since the reboot "
      "began.",
      adopted, handover.connections.size(),
      text::DurationString(
          std::chrono::duration_cast<std::chrono::nanoseconds>(took)));
}

void CloseHandedOverSockets() {
  std::vector<int> sockets;
  for (const auto& entry :
       std::filesystem::directory_iterator("/proc/self/fd")) {
    const int fd = std::atoi(entry.path().filename().c_str());
    int type = 0;
    socklen_t len = sizeof type;
    if (fd > 2 && ::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &len) == 0 &&
        type == SOCK_STREAM) {
      sockets.push_back(fd);
    }
  }
  for (int fd : sockets) {
    std::string_view text = kRebootFailedNotice;
    (void)!::send(fd, text.data(), text.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    ::close(fd);
  }
  log::Printf("Reboot: closed {} sockets left by the process before.",
              sockets.size());
}

void AbandonHandover(const Handover& handover, std::string_view why) {
  log::Printf("Reboot failed in the new process: {}. Telling {} connections.",
              why, handover.connections.size());
  for (const CarriedConnection& c : handover.connections) {
    // Plain bytes: MCCP2 ended before the exec.
    std::string_view text = kRebootFailedNotice;
    (void)!::send(c.fd, text.data(), text.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    ::shutdown(c.fd, SHUT_RDWR);
    ::close(c.fd);
  }
  ReleaseDataLock();
  std::fflush(nullptr);
  std::_Exit(1);
}

}  // namespace tarnway::server
