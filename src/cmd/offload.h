// Offload: how a command or a front-end step hands slow work (the disk) off
// the thread that runs a player's line. That thread is an I/O thread serving
// many connections, so it must never wait on the disk; and a command must
// never hold a location lock while the disk works. So a handler makes what
// it needs under its locks (the bytes of a player file), then calls Offload:
// `work` runs on a small blocking pool, and `then` runs afterwards back on
// the connection's I/O thread, outside every location lock, where it tells
// the player the outcome. The connection reads its next line only after
// `then` has run, so a player's lines still run one at a time, in order.
//
// The connection layer installs a Runner around each line it hands to the
// front end and around the front end's closing (ScopedOffload). Where none
// is installed (event workers, tests and tools) Offload runs `work` and then
// `then` at once, on the calling thread, before it returns.
//
//   cmd::Offload([save] { ok = WritePrepared(*save); },
//                [player, ok] { tell(player, *ok); });
#ifndef TARNWAY_CMD_OFFLOAD_H_
#define TARNWAY_CMD_OFFLOAD_H_

#include <functional>

namespace tarnway::cmd {

// What the connection layer provides for the line it is running.
class OffloadRunner {
 public:
  virtual ~OffloadRunner() = default;
  // Runs work on the blocking pool, then `then` on the line's own thread;
  // both exactly once, even when work throws (the failure is then reported
  // as the connection's).
  virtual void Offload(std::function<void()> work,
                       std::function<void()> then) = 0;
};

// Installs runner for the calling thread for its scope. Scopes nest; the
// innermost wins. Owned by the thread that made it.
class ScopedOffload {
 public:
  explicit ScopedOffload(OffloadRunner* runner);
  ~ScopedOffload();
  ScopedOffload(const ScopedOffload&) = delete;
  ScopedOffload& operator=(const ScopedOffload&) = delete;

 private:
  OffloadRunner* previous_;
};

// True when a Runner is installed on the calling thread: Offload will
// return before the work is done.
bool CanOffload();

// The Runner installed on the calling thread, or nullptr: for a runner that
// stands in front of it (the front end's, which holds its own texts back
// until the work is done) and hands the work on.
OffloadRunner* CurrentOffload();

// See above. `then` may be empty.
void Offload(std::function<void()> work, std::function<void()> then);

}  // namespace tarnway::cmd

#endif  // TARNWAY_CMD_OFFLOAD_H_
