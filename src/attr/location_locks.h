// LocationLocks holds the locks of a few inventories for its scope: the one
// way command processing, zone loading, the front end and player files take
// location locks. It sorts the inventories by ascending LockID (the one
// order every command and event takes locks in, so no two of them ever wait
// for each other in a cycle), takes each inventory once however often it is
// named, and releases the locks in reverse however the scope is left, an
// exception included. With role checks on (sync/role_check.h) it checks the
// order, also against the locks the thread already holds: a holder made
// inside another must take only locks above all of the outer one's. Up to
// kInline inventories are held without allocating. Owned by the thread that
// made it.
//
//   attr::LocationLocks lock(here);                // one
//   attr::LocationLocks locks(here, there);        // either order, or twice
//   attr::LocationLocks locks(std::span(state.locks));  // keeps own handles
//
// The one- and two-inventory forms tell clang's thread-safety analysis which
// locks they hold; a list decided at run time cannot be named to it.
#ifndef TARNWAY_ATTR_LOCATION_LOCKS_H_
#define TARNWAY_ATTR_LOCATION_LOCKS_H_

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "has/inventory.h"
#include "sync/thread_annotations.h"

namespace tarnway::attr {

class SCOPED_CAPABILITY LocationLocks {
 public:
  // The inventories must outlive the holder.
  explicit LocationLocks(has::Inventory& inventory) ACQUIRE(inventory);
  LocationLocks(has::Inventory& a, has::Inventory& b) ACQUIRE(a, b);
  // A list decided at run time cannot be named to the analysis, which then
  // knows of no lock held. Null pointers are skipped.
  explicit LocationLocks(std::span<has::Inventory* const> inventories)
      NO_THREAD_SAFETY_ANALYSIS;
  // Keeps its own handles of the inventories, so the caller may change its
  // list while the locks are held. Null handles are skipped.
  explicit LocationLocks(std::span<const has::InventoryPtr> inventories)
      NO_THREAD_SAFETY_ANALYSIS;
  ~LocationLocks() RELEASE();
  LocationLocks(const LocationLocks&) = delete;
  LocationLocks& operator=(const LocationLocks&) = delete;

  // The distinct inventories held, in the order they were taken.
  std::span<const has::InventoryPtr> Held() const {
    return overflow_.empty() ? std::span(inline_.data(), size_)
                             : std::span(overflow_.data(), size_);
  }

  // Most commands hold one location, speech a handful.
  static constexpr size_t kInline = 8;

 private:
  void add(has::InventoryPtr inventory);
  void lockAll();
  // The held handles: the inline ones, or all in the overflow once the
  // inline room was not enough.
  std::span<has::InventoryPtr> all() {
    return overflow_.empty() ? std::span(inline_.data(), size_)
                             : std::span(overflow_.data(), size_);
  }

  size_t size_ = 0;
  uint64_t outer_top_ = 0;  // role checks: the thread's highest lock before
  std::array<has::InventoryPtr, kInline> inline_;
  std::vector<has::InventoryPtr> overflow_;
};

// A lock taken without waiting takes well under this; a wait this long
// means the lock was held by someone else.
inline constexpr std::chrono::nanoseconds kBlockedAfter =
    std::chrono::microseconds(1);

// While set, every lock LocationLocks waits for longer than kBlockedAfter is
// reported to the hook, on the waiting thread, with the time it waited (the
// block profile of the debug command sets it). Unset, taking a lock costs
// one relaxed load more. nullptr unsets. Thread-safe.
using LockWaitHook = void (*)(std::chrono::nanoseconds waited);
void SetLockWaitHook(LockWaitHook hook);

}  // namespace tarnway::attr

#endif  // TARNWAY_ATTR_LOCATION_LOCKS_H_
