#include "attr/internal/brl.h"

#include <atomic>

namespace tarnway::attr::internal {
namespace {

// 0 is the null inventory's, so no real inventory shares it.
std::atomic<uint64_t> next_lock_id{1};

}  // namespace

uint64_t NextLockID() {
  return next_lock_id.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace tarnway::attr::internal
