// Leases: the pool of player slots. Every connection holds one from its
// creation to its close; taking one never waits and neither does giving one
// back. Thread-safe.
#ifndef TARNWAY_COMMS_LEASES_H_
#define TARNWAY_COMMS_LEASES_H_

#include <atomic>
#include <cstdint>
#include <memory>

namespace tarnway::comms {

class Leases {
 public:
  // A pool of n slots; n below 0 counts as 0.
  explicit Leases(int64_t n);
  // Takes a slot when one is free; false at once otherwise.
  bool TryAcquire();
  // Gives a slot back. Only for a slot TryAcquire gave.
  void Release();
  int64_t Free() const { return free_.load(std::memory_order_relaxed); }

 private:
  std::atomic<int64_t> free_;
};

// The process's pool, sized from Server.MaxPlayers at its first use (which is
// after the configuration is loaded).
std::shared_ptr<Leases> PlayerSlots();

}  // namespace tarnway::comms

#endif  // TARNWAY_COMMS_LEASES_H_
