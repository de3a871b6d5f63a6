#include "attr/location_locks.h"

#include <algorithm>
#include <atomic>
#include <iterator>

#include "sync/role_check.h"

namespace tarnway::attr {
namespace {

std::atomic<LockWaitHook> wait_hook{nullptr};

// The highest LockID the calling thread's LocationLocks hold (0: none), for
// the check that a lock taken while others are held comes after them all.
// Holders are scoped, so each puts back the value it found.
thread_local uint64_t held_top = 0;

// The order locks are taken in; the same inventory named twice ends up next
// to itself and is dropped.
bool before(const has::InventoryPtr& a, const has::InventoryPtr& b) {
  return a->LockID() != b->LockID() ? a->LockID() < b->LockID()
                                    : a.get() < b.get();
}

// A handle that does not own: the caller keeps the inventory alive.
has::InventoryPtr unowned(has::Inventory* inventory) {
  return has::InventoryPtr(has::InventoryPtr(), inventory);
}

// Takes the inventory's lock; the time it waited while a hook is set, else
// zero.
std::chrono::nanoseconds lockTimed(has::Inventory& inventory,
                                   bool timed) NO_THREAD_SAFETY_ANALYSIS {
  if (!timed) {
    inventory.Lock();
    return std::chrono::nanoseconds(0);
  }
  auto start = std::chrono::steady_clock::now();
  inventory.Lock();
  return std::chrono::steady_clock::now() - start;
}

}  // namespace

void SetLockWaitHook(LockWaitHook hook) {
  wait_hook.store(hook, std::memory_order_relaxed);
}

// The locks are taken and released through the list, which the analysis
// cannot follow; the declarations say what is held.
LocationLocks::LocationLocks(has::Inventory& inventory)
    NO_THREAD_SAFETY_ANALYSIS {
  add(unowned(&inventory));
  lockAll();
}

LocationLocks::LocationLocks(has::Inventory& a,
                             has::Inventory& b) NO_THREAD_SAFETY_ANALYSIS {
  add(unowned(&a));
  add(unowned(&b));
  lockAll();
}

LocationLocks::LocationLocks(std::span<has::Inventory* const> inventories) {
  if (inventories.size() > kInline) overflow_.reserve(inventories.size());
  for (has::Inventory* inv : inventories) {
    if (inv != nullptr) add(unowned(inv));
  }
  lockAll();
}

LocationLocks::LocationLocks(std::span<const has::InventoryPtr> inventories) {
  if (inventories.size() > kInline) overflow_.reserve(inventories.size());
  for (const has::InventoryPtr& inv : inventories) {
    if (inv) add(inv);
  }
  lockAll();
}

LocationLocks::~LocationLocks() NO_THREAD_SAFETY_ANALYSIS {
  std::span<has::InventoryPtr> held = all();
  for (size_t i = held.size(); i-- > 0;) held[i]->Unlock();
  if constexpr (sync::kRoleChecks) held_top = outer_top_;
}

void LocationLocks::add(has::InventoryPtr inventory) {
  if (size_ < kInline) {
    inline_[size_++] = std::move(inventory);
    return;
  }
  // Past the inline room every handle moves to the overflow, so the list
  // stays in one piece for sorting.
  if (size_ == kInline) {
    overflow_.insert(overflow_.end(), std::make_move_iterator(inline_.begin()),
                     std::make_move_iterator(inline_.end()));
  }
  overflow_.push_back(std::move(inventory));
  ++size_;
}

void LocationLocks::lockAll() NO_THREAD_SAFETY_ANALYSIS {
  std::span<has::InventoryPtr> held = all();
  std::sort(held.begin(), held.end(), before);
  auto last = std::unique(held.begin(), held.end());
  for (auto it = last; it != held.end(); ++it) it->reset();
  size_ = static_cast<size_t>(last - held.begin());
  held = all();
  if constexpr (sync::kRoleChecks) {
    // Taken while this thread holds others, the whole set must come after
    // them, or two threads could each wait for what the other holds.
    TARNWAY_CHECK_ROLE(held.empty() || held.front()->LockID() > held_top,
                       "location locks are taken in ascending LockID");
    outer_top_ = held_top;
  }
  LockWaitHook hook = wait_hook.load(std::memory_order_relaxed);
  size_t taken = 0;
  try {
    for (const has::InventoryPtr& inv : held) {
      // Distinct inventories have distinct identifiers: strictly ascending.
      TARNWAY_CHECK_ROLE(
          taken == 0 || held[taken - 1]->LockID() < inv->LockID(),
          "distinct location locks have distinct LockIDs");
      std::chrono::nanoseconds waited = lockTimed(*inv, hook != nullptr);
      ++taken;
      if (waited > kBlockedAfter) hook(waited);
    }
  } catch (...) {
    // The destructor does not run for a constructor that throws.
    while (taken-- > 0) held[taken]->Unlock();
    throw;
  }
  if constexpr (sync::kRoleChecks) {
    if (!held.empty()) held_top = held.back()->LockID();
  }
}

}  // namespace tarnway::attr
