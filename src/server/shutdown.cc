#include "server/shutdown.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "cmd/save.h"
#include "log/log.h"
#include "server/data_lock.h"
#include "stats/player_list.h"

namespace tarnway::server {

void Shutdown(comms::Server& server, AutoSave& autosave,
              std::chrono::nanoseconds grace) {
  autosave.Stop();
  server.WriteAll(kShutdownNotice);
  // Closing makes each player in the game quit, and QUIT saves: the one
  // save of each, taken after its last command. A save of everyone before
  // it would only write every file twice.
  const size_t in_game = stats::Players().Len();
  const uint64_t written_before = cmd::FilesWritten();
  log::Printf("Closing {} connections.", server.Connections());
  server.CloseAll("server shutting down");
  const bool all_closed = server.WaitConnections(grace);
  // Files written meanwhile are the quitting players'; a SAVE typed at the
  // last moment could be among them, hence the cap.
  const uint64_t written = cmd::FilesWritten() - written_before;
  log::Printf("Saved {} of {} players in the game.",
              std::min<uint64_t>(written, in_game), in_game);
  if (!all_closed) {
    log::Printf("{} connections still open, leaving them.",
                server.Connections());
  }
  ReleaseDataLock();
  log::Printf("Shutdown complete.");
  std::fflush(nullptr);
  // Event workers and I/O threads may still be running: end without the
  // static destructors they could race with.
  std::_Exit(0);
}

}  // namespace tarnway::server
