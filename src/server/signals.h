// The shutdown signals: SIGTERM and SIGINT ask for an orderly shutdown; a
// second one, or a shutdown still running after its deadline, ends the
// process at once. A player file is never half-written either way: saves
// write a temporary file and rename it (cmd/save.h).
//
//   int main() {
//     server::BlockShutdownSignals();       // before any other thread
//     ...
//     server::WatchShutdownSignals([&] { server.Stop(); });
//     server.Run();                         // returns after the first
//     ...                                   // tell, save, close, exit 0
#ifndef TARNWAY_SERVER_SIGNALS_H_
#define TARNWAY_SERVER_SIGNALS_H_

#include <chrono>
#include <functional>

namespace tarnway::server {

// Blocks SIGTERM and SIGINT in the calling thread, so that every thread
// started from it afterwards has them blocked too and only the watcher
// takes them. Call first thing in main.
void BlockShutdownSignals();

// Starts the watcher thread (it runs until the process ends). The first
// signal logs "Received SIGTERM, shutting down." (or SIGINT) and calls
// on_first on the watcher thread, once: it should only start the shutdown
// (stop the listener) and return. A second signal logs "Received SIGTERM
// again, exiting at once." and ends the process with status 1, as does a
// shutdown not finished `deadline` after the first signal. Once.
void WatchShutdownSignals(
    std::function<void()> on_first,
    std::chrono::nanoseconds deadline = std::chrono::seconds(10));

// Whether a shutdown signal has arrived. Thread-safe.
bool ShutdownRequested();

}  // namespace tarnway::server

#endif  // TARNWAY_SERVER_SIGNALS_H_
