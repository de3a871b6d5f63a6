// BRL, the lock of an inventory: an exclusive mutex (not re-entrant) whose
// waiters spin briefly before they sleep, with a lock identifier fixed at
// creation. Identifiers come from one process-wide sequence, 1, 2, 3, ... in
// creation order, so they are unique and grow with the age of the inventory
// (0 is the null inventory's); location locks are taken in ascending LockID
// order. Lock, Unlock and LockID are thread-safe.
#ifndef TARNWAY_ATTR_INTERNAL_BRL_H_
#define TARNWAY_ATTR_INTERNAL_BRL_H_

#include <cstdint>
#include <mutex>

#include "sync/mutex.h"

namespace tarnway::attr::internal {

// The next lock identifier. Thread-safe.
uint64_t NextLockID();

class BRL {
 public:
  // Takes the next identifier.
  BRL() : lock_id_(NextLockID()) {}
  // The lock of a null inventory: identifier 0 without using the sequence.
  struct NoID {};
  explicit BRL(NoID) : lock_id_(0) {}
  BRL(const BRL&) = delete;
  BRL& operator=(const BRL&) = delete;

  // Waits until the lock is free and takes it. A command holds a location
  // for microseconds, so a waiter first spins a little (as an adaptive
  // mutex does) rather than going to sleep in the kernel and being woken:
  // in a crowded room every I/O thread waits on this one lock.
  void Lock() { sync::LockSpinningFirst(mu_); }
  void Unlock() { mu_.unlock(); }
  uint64_t LockID() const { return lock_id_; }

 private:
  const uint64_t lock_id_;
  std::mutex mu_;
};

}  // namespace tarnway::attr::internal

#endif  // TARNWAY_ATTR_INTERNAL_BRL_H_
