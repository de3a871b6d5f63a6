// Scoped holders of location locks for zone loading. Loading runs before any
// connection is served, but events started while loading may already run
// and take locks, so two locks are taken in ascending LockID order like
// everywhere else, and the same inventory is never locked twice.
#ifndef TARNWAY_ZONES_INTERNAL_LOCKS_H_
#define TARNWAY_ZONES_INTERNAL_LOCKS_H_

#include "has/inventory.h"

namespace tarnway::zones::internal {

// Holds one inventory's lock for its lifetime. The inventory must be real
// and outlive the holder.
class LockOne {
 public:
  explicit LockOne(has::Inventory& inv) : inv_(inv) { inv_.Lock(); }
  ~LockOne() { inv_.Unlock(); }
  LockOne(const LockOne&) = delete;
  LockOne& operator=(const LockOne&) = delete;

 private:
  has::Inventory& inv_;
};

// Holds the locks of two inventories, lower LockID first; one lock when
// both are the same inventory.
class LockTwo {
 public:
  LockTwo(has::Inventory& a, has::Inventory& b)
      : first_(a.LockID() <= b.LockID() ? a : b),
        second_(&a == &b ? nullptr : (a.LockID() <= b.LockID() ? &b : &a)) {
    first_.Lock();
    if (second_ != nullptr) second_->Lock();
  }
  ~LockTwo() {
    if (second_ != nullptr) second_->Unlock();
    first_.Unlock();
  }
  LockTwo(const LockTwo&) = delete;
  LockTwo& operator=(const LockTwo&) = delete;

 private:
  has::Inventory& first_;
  has::Inventory* second_;  // nullptr when both are one inventory
};

}  // namespace tarnway::zones::internal

#endif  // TARNWAY_ZONES_INTERNAL_LOCKS_H_
