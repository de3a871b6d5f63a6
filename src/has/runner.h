// Runner: how the code running one input line hands slow work (the disk) off
// the thread that runs it. That thread is an I/O thread serving many
// connections, so it must never wait on the disk; and a command must never
// hold a location lock while the disk works. So a handler makes what it
// needs under its locks (the bytes of a player file), then hands it off:
// `work` runs on a small blocking pool, and `then` runs afterwards back on
// the line's own thread, outside every location lock, where it tells the
// player the outcome. Password hashing goes in the pool's hashing lane
// (has/lane.h), so it never holds up a save. The connection reads its next line
// only after every `then` has run, so a player's lines still run one at a time,
// in order.
//
// The connection owns its Runner and passes it down to the front end, which
// passes it to the commands it runs (cmd::Parse). Where there is none (event
// workers, tests and tools) Offload below runs `work` and then `then` at
// once, on the calling thread, before it returns. Header only.
//
//   has::Offload(runner, [save, ok] { *ok = WritePrepared(*save); },
//                [player, ok] { tell(player, *ok); });
#ifndef TARNWAY_HAS_RUNNER_H_
#define TARNWAY_HAS_RUNNER_H_

#include <functional>
#include <utility>

#include "has/lane.h"

namespace tarnway::has {

class Runner {
 public:
  virtual ~Runner() = default;
  // Runs work on the blocking pool, in the lane given, then `then` on the
  // line's own thread; `then` runs exactly once unless work throws (the
  // failure is then the connection's). Either may be empty. Call on the
  // line's own thread.
  void Offload(std::function<void()> work, std::function<void()> then,
               Lane lane = Lane::kDisk) {
    offload(lane, std::move(work), std::move(then));
  }
  // Jobs handed off whose `then` has not run yet. On the line's thread.
  virtual int Pending() const = 0;

 private:
  // Offload, for a runner to implement (no default lane on a virtual).
  virtual void offload(Lane lane, std::function<void()> work,
                       std::function<void()> then) = 0;
};

// Hands the work to runner, or with none runs both at once.
inline void Offload(Runner* runner, std::function<void()> work,
                    std::function<void()> then, Lane lane = Lane::kDisk) {
  if (runner != nullptr) {
    runner->Offload(std::move(work), std::move(then), lane);
    return;
  }
  if (work) work();
  if (then) then();
}

}  // namespace tarnway::has

#endif  // TARNWAY_HAS_RUNNER_H_
