// WakeBatch postpones, for the thread that opens it, the scheduling of the
// sends of the connections it writes to, until it goes out of scope. The text
// itself is queued at once and in order; only the send waits. A command's
// answers, its prompt and what other players see of it are written while it
// runs, often under location locks: batched, each connection gets one send
// per command, and no I/O thread is woken while the locks are held. One
// batch per thread at a time (an inner one joins the outer); owned by the
// thread that opened it.
#ifndef TARNWAY_COMMS_WAKE_BATCH_H_
#define TARNWAY_COMMS_WAKE_BATCH_H_

#include <memory>

namespace tarnway::comms {

class Connection;

class WakeBatch {
 public:
  WakeBatch();
  // Schedules the send of every postponed connection that is still there;
  // on a connection's own I/O thread the send starts in place.
  ~WakeBatch();
  WakeBatch(const WakeBatch&) = delete;
  WakeBatch& operator=(const WakeBatch&) = delete;

  // For Connection: takes the scheduling of the connection's send when the
  // calling thread has a batch open; false (the caller schedules it now)
  // when it has none or the connection is not held by a shared_ptr.
  static bool Postpone(Connection& conn);

 private:
  bool outermost_;
};

}  // namespace tarnway::comms

#endif  // TARNWAY_COMMS_WAKE_BATCH_H_
