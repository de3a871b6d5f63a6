// The shutdown signals: SIGTERM and SIGINT ask for an orderly shutdown; a
// second one, or a shutdown still running after its deadline, ends the
// process at once. A player file is never half-written either way: saves
// write a temporary file and rename it (cmd/save.h).
//
//   server::WatchShutdownSignals([&] { server.Stop(); });
//   server.Run();                         // returns after the first
//   server::Shutdown(...);                // tell, save, close, exit 0
#ifndef TARNWAY_SERVER_SIGNALS_H_
#define TARNWAY_SERVER_SIGNALS_H_

#include <chrono>
#include <functional>

namespace tarnway::server {

// Installs the handlers without acting on a signal yet: one that arrives
// before WatchShutdownSignals is kept for it, so a signal sent as soon as
// the server listens still shuts it down in order. Call early in start-up,
// from main's thread; idempotent.
void InstallShutdownSignals();

// Installs the handlers if that has not happened and starts the watcher thread,
// which runs until the process ends. The first signal logs "Received SIGTERM,
// shutting down." (or SIGINT) and calls on_first on the watcher thread, once:
// it should only start the shutdown (stop the listener) and return. A second
// signal logs "Received SIGTERM again, exiting at once." and ends the
// process with status 1, as does a shutdown not finished `deadline` after
// the first signal. The handlers only write a byte to a pipe, so whichever
// thread a signal lands on, the watcher does the work. Once.
void WatchShutdownSignals(
    std::function<void()> on_first,
    std::chrono::nanoseconds deadline = std::chrono::seconds(10));

// Starts the same orderly shutdown as a first SIGTERM (an admin's
// #SHUTDOWN), logged as "Received #SHUTDOWN, shutting down."; a later
// signal still ends the process at once. Nothing before
// InstallShutdownSignals. Thread-safe.
void RequestShutdown();

// Whether a shutdown signal has arrived. Thread-safe.
bool ShutdownRequested();

// What SIGHUP does: each one logs "Received SIGHUP, rebooting." and calls
// on_hup on the watcher thread (it should only start the reboot and
// return). Without one, or once a shutdown has begun, SIGHUP is logged and
// ignored. The handler is installed with the shutdown ones, so a SIGHUP
// before this is set waits for it. Set before WatchShutdownSignals.
void SetRebootSignal(std::function<void()> on_hup);

}  // namespace tarnway::server

#endif  // TARNWAY_SERVER_SIGNALS_H_
