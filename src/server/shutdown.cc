#include "server/shutdown.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "cmd/save.h"
#include "log/log.h"
#include "stats/player_list.h"

namespace tarnway::server {
namespace {

// Saves wait on the disk (fsync), so a few run side by side.
constexpr size_t kSavers = 4;

}  // namespace

size_t SaveEveryone() {
  std::vector<has::ThingPtr> players;
  for (const auto& p : stats::Players().Things(nullptr)) {
    players.push_back(std::const_pointer_cast<has::Thing>(p));
  }
  std::atomic<size_t> next{0};
  std::atomic<size_t> saved{0};
  auto work = [&] {
    for (size_t i = next++; i < players.size(); i = next++) {
      if (cmd::SaveQuietly(players[i])) ++saved;
    }
  };
  std::vector<std::thread> savers;
  const size_t helpers = std::min(kSavers, players.size());
  for (size_t i = 1; i < helpers; ++i) savers.emplace_back(work);
  work();
  for (std::thread& t : savers) t.join();
  log::Printf("Saved {} of {} players in the game.", saved.load(),
              players.size());
  return saved.load();
}

void Shutdown(comms::Server& server, AutoSave& autosave,
              std::chrono::nanoseconds grace) {
  autosave.Stop();
  server.WriteAll(kShutdownNotice);
  SaveEveryone();
  log::Printf("Closing {} connections.", server.Connections());
  server.CloseAll("server shutting down");
  if (!server.WaitConnections(grace)) {
    log::Printf("{} connections still open, leaving them.",
                server.Connections());
  }
  log::Printf("Shutdown complete.");
  std::fflush(nullptr);
  // Event workers and I/O threads may still be running: end without the
  // static destructors they could race with.
  std::_Exit(0);
}

}  // namespace tarnway::server
