#include "attr/internal/brl.h"

#include <atomic>

namespace tarnway::attr::internal {
namespace {

std::atomic<uint64_t> next_lock_id{0};

}  // namespace

uint64_t NextLockID() {
  return next_lock_id.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace tarnway::attr::internal
