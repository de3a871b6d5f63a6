// A four-byte readers-writer lock for the millions of Things and attributes
// whose locks are rarely contended (std::shared_mutex is 56 bytes). Waiters
// sleep on the atomic itself. Not re-entrant; writers may starve under a
// steady stream of readers, which the world's access pattern never makes.
// Taken through sync::ReaderLock and sync::WriterLock, so the fields it
// guards are checked by the thread-safety analysis.
#ifndef TARNWAY_ATTR_INTERNAL_RWLOCK_H_
#define TARNWAY_ATTR_INTERNAL_RWLOCK_H_

#include <atomic>
#include <cstdint>

#include "sync/thread_annotations.h"

namespace tarnway::attr::internal {

class CAPABILITY("rwlock") RWLock {
 public:
  RWLock() = default;
  RWLock(const RWLock&) = delete;
  RWLock& operator=(const RWLock&) = delete;

  void lock() ACQUIRE() {
    int32_t expected = 0;
    while (!state_.compare_exchange_weak(expected, kWriter,
                                         std::memory_order_acquire)) {
      if (expected != 0) state_.wait(expected, std::memory_order_relaxed);
      expected = 0;
    }
  }
  void unlock() RELEASE() {
    state_.store(0, std::memory_order_release);
    state_.notify_all();
  }
  void lock_shared() ACQUIRE_SHARED() {
    int32_t current = state_.load(std::memory_order_relaxed);
    for (;;) {
      if (current == kWriter) {
        state_.wait(kWriter, std::memory_order_relaxed);
        current = state_.load(std::memory_order_relaxed);
        continue;
      }
      if (state_.compare_exchange_weak(current, current + 1,
                                       std::memory_order_acquire))
        return;
    }
  }
  void unlock_shared() RELEASE_SHARED() {
    if (state_.fetch_sub(1, std::memory_order_release) == 1)
      state_.notify_all();
  }

 private:
  static constexpr int32_t kWriter = -1;
  std::atomic<int32_t> state_{0};  // -1 writer, else number of readers.
};

}  // namespace tarnway::attr::internal

#endif  // TARNWAY_ATTR_INTERNAL_RWLOCK_H_
