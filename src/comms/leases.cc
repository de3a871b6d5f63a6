/*
 * Counts free slots in one atomic number, without a lock.
 */
#include "comms/leases.h"

#include <algorithm>

#include "config/config.h"

namespace tarnway::comms {

Leases::Leases(int64_t n) : free_(std::max<int64_t>(n, 0)) {}

bool Leases::TryAcquire() {
  int64_t n = free_.load(std::memory_order_relaxed);
  // A failed exchange reloads n, so the loop tests the fresh count and never takes it below zero.
  while (n > 0) {
    if (free_.compare_exchange_weak(n, n - 1, std::memory_order_acq_rel))
      return true;
  }
  return false;
}

void Leases::Release() { free_.fetch_add(1, std::memory_order_acq_rel); }

std::shared_ptr<Leases> PlayerSlots() {
  static const auto pool = std::make_shared<Leases>(config::Server.MaxPlayers);
  return pool;
}

}  // namespace tarnway::comms
