// MemoryTrim: gives the allocator's idle memory back to the system after a
// flood. A flood of connections (a storm of upgrades, thousands of telnet
// sockets) leaves its freed blocks in the I/O threads' allocator caches,
// where they keep whole pages resident long after the connections went.
// Every period one loop of the pool looks at how much free memory the
// allocator holds (alloc::CachedFreeBytes); when it has grown by the
// threshold above the floor, every loop hands back its thread cache and
// the last one puts the parked blocks back and returns the free pages.
// The floor is what the last trim left, or less when less was seen since.
// A load that takes its cache straight back is due at every look; it is
// trimmed at spacings that double up to kMaxSpacing looks, and a trim
// after a quiet look comes at once.
//
// Start and Stop belong to the pool's owner; TrimNow is thread-safe. The
// MemoryTrim must outlive the pool's loops running (destroy it after
// stopping them, or Stop it and let its handlers run).
#ifndef TARNWAY_COMMS_MEMORY_TRIM_H_
#define TARNWAY_COMMS_MEMORY_TRIM_H_

#include <atomic>
#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <cstdint>
#include <functional>

#include "comms/io_pool.h"

namespace tarnway::comms {

// True when free bytes have grown by threshold above floor. Under a steady
// load the free memory goes up and down by less than that, so no trim is
// made.
inline bool TrimDue(uint64_t free, uint64_t floor, uint64_t threshold) {
  return free >= floor && free - floor >= threshold;
}

class MemoryTrim {
 public:
  static constexpr std::chrono::seconds kPeriod{10};
  // A small server rests at 15 to 20 MB: 2 MB left behind is a tenth.
  static constexpr uint64_t kThreshold = uint64_t{2} << 20;
  // The most looks between two trims of a load that keeps taking its cache
  // back: a flood's leftovers wait at most this long.
  static constexpr uint64_t kMaxSpacing = 4;

  // Runs a job on another thread (a BlockingPool's Post).
  using Offload = std::function<void(std::function<void()>)>;

  // Looks every period, on loop 0 of pool; pool must outlive it.
  // free_bytes reads the allocator's free memory (alloc::CachedFreeBytes
  // unless given); it is called on the loops' threads and the offload's.
  // offload, if given, takes the part of a trim that walks the allocator's
  // caches and pages (milliseconds under load) off the loops, so no
  // player's loop waits for it.
  explicit MemoryTrim(IoPool& pool, std::chrono::nanoseconds period = kPeriod,
                      uint64_t threshold = kThreshold,
                      std::function<uint64_t()> free_bytes = nullptr,
                      Offload offload = nullptr);
  MemoryTrim(const MemoryTrim&) = delete;
  MemoryTrim& operator=(const MemoryTrim&) = delete;

  // Arms the first look. Once; the loops may run already or later.
  void Start();
  // No look after this one; a trim under way finishes. Thread-safe.
  void Stop();
  // Trims now: each loop hands back its thread cache, then the parked
  // blocks and free pages go back; done (if given) runs after that, on the
  // offload's thread, or the last loop's without one. Thread-safe.
  void TrimNow(std::function<void()> done = {});
  // The trims the looks have made. Thread-safe.
  uint64_t Trims() const { return trims_.load(std::memory_order_relaxed); }

 private:
  void arm();
  void look();

  IoPool& pool_;
  const std::chrono::nanoseconds period_;
  const uint64_t threshold_;
  const std::function<uint64_t()> free_bytes_;
  const Offload offload_;
  boost::asio::steady_timer timer_;  // loop 0 only
  std::atomic<bool> stopped_{false};
  enum class Phase {
    kWatching,  // looking for growth above the floor
    kTrimming,  // a trim is under way on the loops
    kTrimmed,   // done; the next look takes trimmed_to_ as the floor
  };
  std::atomic<Phase> phase_{Phase::kWatching};
  std::atomic<uint64_t> trimmed_to_{0};  // the free memory a trim left
  // Loop 0 only: what the last trim left, or the least seen since; the
  // looks since the last trim, and how many must pass before the next.
  uint64_t floor_ = 0;
  uint64_t since_trim_ = kMaxSpacing + 1;
  uint64_t spacing_ = 1;
  std::atomic<uint64_t> trims_{0};
};

}  // namespace tarnway::comms

#endif  // TARNWAY_COMMS_MEMORY_TRIM_H_
