// The orderly end of the server, after the first shutdown signal has
// stopped the listeners: autosave stops, everyone connected (in the game, in
// the menus, at login) is told the server is going down, every connection
// is closed with its closing texts, so every player in the game quits and
// is saved, once, as it stands then, and a last log line is written before
// the process exits with status 0. Runs on main's thread once server.Run()
// has returned; the signal watcher ends the process if this takes longer
// than its deadline.
#ifndef TARNWAY_SERVER_SHUTDOWN_H_
#define TARNWAY_SERVER_SHUTDOWN_H_

#include <chrono>
#include <string_view>

#include "comms/server.h"
#include "server/autosave.h"

namespace tarnway::server {

// What everyone connected reads first.
inline constexpr std::string_view kShutdownNotice =
    "\n\x1b[31mThe server is shutting down now. Characters in the game are "
    "being saved. Please come back soon!\x1b[0m\n";

// The steps above, then exits 0. Connections still open after `grace` are
// left (logged) and the process ends anyway.
[[noreturn]] void Shutdown(
    comms::Server& server, AutoSave& autosave,
    std::chrono::nanoseconds grace = std::chrono::seconds(5));

}  // namespace tarnway::server

#endif  // TARNWAY_SERVER_SHUTDOWN_H_
