// The reboot: the same process carries on in a fresh image, with the
// players still connected. SIGHUP and an admin's #REBOOT start it; the
// steps, each logged:
//   1. the check: the binary this process was started from (resolved at
//      start-up, so an installed upgrade is what runs) is run as --check
//      on the same data directory; if it fails nothing changes, and the log
//      and the admin who asked get its warnings;
//   2. autosave stops; each TLS or WebSocket connection (their session
//      keys cannot cross exec) is given a resume token when in the game,
//      told and closed, which saves it as at shutdown;
//   3. every plain telnet connection is held (nothing more handled or
//      read, its output sent, MCCP2 ended) and every character in the game
//      saved;
//   4. the hand-over file (server/handover.h) is written, the held sockets
//      and the data directory's lock kept open across exec, and the binary
//      exec'd with --handover naming the file;
//   5. the new process loads the configuration and the world as at
//      start-up and takes each connection back (TakeOver): a character is
//      put back where it was saved (or at a start location), told "The
//      world shimmers and settles around you." and shown a LOOK.
// If a step before exec fails, or exec does, this process carries on as
// it was (connections go on, autosave starts again). One reboot at a time.
//
//   server::RememberExecutable();          // first in main
//   server::SetUpReboot(server, autosave); // once the server is open
//   server::StartReboot({"SIGHUP", "", nullptr});
#ifndef TARNWAY_SERVER_REBOOT_H_
#define TARNWAY_SERVER_REBOOT_H_

#include <string>
#include <string_view>

#include "comms/server.h"
#include "server/autosave.h"
#include "server/handover.h"

namespace tarnway::admin {
struct RebootRequest;  // admin/reboot_action.h
}

namespace tarnway::server {

// What a TLS or WebSocket connection reads before it is closed.
inline constexpr std::string_view kRebootNotice =
    "\n\x1b[33mThe server is rebooting. Your character has been saved; "
    "please connect again in a moment.\x1b[0m\n";
// What a connection handed over reads when the new process cannot carry on.
inline constexpr std::string_view kRebootFailedNotice =
    "\r\nThe server could not start again after a reboot. Your character "
    "has been saved; please connect again in a moment.\r\n";

// Resolves /proc/self/exe now, before anything can replace the file: a
// reboot runs what is at that path then. Call first in main.
void RememberExecutable();

// Gives the reboot the server and autosave of main, which outlive it.
// Main's thread, once the server is open.
void SetUpReboot(comms::Server& server, AutoSave& autosave);

// Starts a reboot on a thread of its own and returns; one asked for while
// another runs (or before SetUpReboot, or once shutting down) is refused,
// told through request.tell. Thread-safe.
void StartReboot(admin::RebootRequest request);

// In the new process, once the world is loaded and the listeners are
// open: every connection of the hand-over is served again, each character
// taken back to where it was. Logs the step and the time since the reboot
// began. Main's thread.
void TakeOver(comms::Server& server, const Handover& handover,
              comms::CountConnection count);

// In a process started with a hand-over file it could not read: the
// players' sockets the process before left open (every socket above the
// standard descriptors, since nothing else is open yet) are closed, so
// their clients see the connection end instead of a silent one.
void CloseHandedOverSockets();

// In the new process, when it cannot carry on (the world would not load):
// every connection of the hand-over is told and closed, and the process
// exits with status 1 so the service manager starts it afresh. Every
// character was saved before the exec.
[[noreturn]] void AbandonHandover(const Handover& handover,
                                  std::string_view why);

}  // namespace tarnway::server

#endif  // TARNWAY_SERVER_REBOOT_H_
