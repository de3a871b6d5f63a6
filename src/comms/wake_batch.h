// WakeBatch postpones, for the thread that opens it, the wake-ups of the
// writer threads of the connections it writes to, until it goes out of
// scope. The text itself is queued at once and in order; only the wake-up
// waits. A command delivers its messages while it holds location locks, and
// waking a writer there lets the scheduler run the writer in place of the
// lock holder: in a crowded location every other player's command then
// waits on a lock whose holder is not running. One batch per thread at a
// time (an inner one joins the outer); owned by the thread that opened it.
#ifndef TARNWAY_COMMS_WAKE_BATCH_H_
#define TARNWAY_COMMS_WAKE_BATCH_H_

#include <memory>

namespace tarnway::comms {

class Connection;

class WakeBatch {
 public:
  WakeBatch();
  // Wakes every writer that was postponed and is still there.
  ~WakeBatch();
  WakeBatch(const WakeBatch&) = delete;
  WakeBatch& operator=(const WakeBatch&) = delete;

  // For Connection::Write: takes the wake-up of the connection when the
  // calling thread has a batch open; false (the caller wakes it now) when it
  // has none or the connection is not held by a shared_ptr.
  static bool Postpone(Connection& conn);

 private:
  bool outermost_;
};

}  // namespace tarnway::comms

#endif  // TARNWAY_COMMS_WAKE_BATCH_H_
