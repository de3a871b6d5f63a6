// LockGuard takes the locks of a pass of the command loop and releases them
// when it goes out of scope, however the pass ends (an exception from a
// handler included). It keeps its own handles of the inventories, so the
// command may change its lock list while the pass runs. Owned by the
// command's thread.
#ifndef TARNWAY_CMD_INTERNAL_LOCK_GUARD_H_
#define TARNWAY_CMD_INTERNAL_LOCK_GUARD_H_

#include <array>
#include <cassert>
#include <cstddef>
#include <span>
#include <vector>

#include "cmd/block_profile.h"
#include "has/inventory.h"

namespace tarnway::cmd::internal {

class LockGuard {
 public:
  // Locks every inventory in list order, which must be ascending LockID:
  // the one order every command and event takes locks in, so no two of
  // them ever wait for each other in a cycle.
  explicit LockGuard(std::span<const has::InventoryPtr> locks)
      : size_(locks.size()) {
    if (size_ > kInline) overflow_.assign(locks.begin(), locks.end());
    for (size_t i = 0; i < size_; ++i) {
      assert(i == 0 || locks[i - 1]->LockID() < locks[i]->LockID());
      if (size_ <= kInline) inline_[i] = locks[i];
      // Waits are timed while the block profile runs.
      LockRecordingWait(*at(i));
    }
  }
  // Unlocks in the reverse order.
  ~LockGuard() {
    for (size_t i = size_; i-- > 0;) at(i)->Unlock();
  }
  LockGuard(const LockGuard&) = delete;
  LockGuard& operator=(const LockGuard&) = delete;

 private:
  // Most commands hold one location, speech a handful: no allocation.
  static constexpr size_t kInline = 8;

  const has::InventoryPtr& at(size_t i) const {
    return size_ <= kInline ? inline_[i] : overflow_[i];
  }

  size_t size_;
  std::array<has::InventoryPtr, kInline> inline_;
  std::vector<has::InventoryPtr> overflow_;
};

}  // namespace tarnway::cmd::internal

#endif  // TARNWAY_CMD_INTERNAL_LOCK_GUARD_H_
