// The one scheduler of the process: a min-heap of pending events ordered by
// due time (then by queueing order), one thread that sleeps until the
// earliest is due and hands due events to the worker pool. Cancelled events
// stay in the heap until they come up or until enough of them pile up, when
// the heap is compacted. Thread-safe; lives for the whole process.
#ifndef TARNWAY_EVENT_INTERNAL_SCHEDULER_H_
#define TARNWAY_EVENT_INTERNAL_SCHEDULER_H_

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "event/internal/event_record.h"
#include "event/internal/worker_pool.h"

namespace tarnway::event::internal {

class Scheduler {
 public:
  // The process's scheduler, started on first use.
  static Scheduler& Get();

  // Takes a new waiting event (its fields complete). Never waits for events.
  void Add(std::shared_ptr<EventRecord> event);
  // Counts an event moved from kWaiting to kCancelled by its holder.
  void NoteCancelled();

  int64_t Pending() const { return pending_.load(std::memory_order_relaxed); }
  int64_t Running() const { return in_flight_.load(std::memory_order_relaxed); }

  void Settle();
  void DiscardAll();

 private:
  struct Entry {
    TimePoint due;
    uint64_t seq;
    std::shared_ptr<EventRecord> event;
  };
  using Dropped = std::vector<std::shared_ptr<EventRecord>>;

  Scheduler();
  void run();
  void deliver(WorkerPool::Job& job);
  bool settledLocked() const;
  void compactLocked(Dropped& dropped);
  void notifySettlers();

  std::mutex mu_;
  std::condition_variable wake_;
  std::condition_variable settled_;
  std::vector<Entry> heap_;  // guarded by mu_
  uint64_t seq_ = 0;         // guarded by mu_
  uint64_t generation_ = 0;  // bumped on every reason to wake; guarded by mu_

  std::atomic<int64_t> pending_{0};
  std::atomic<int64_t> in_flight_{0};
  std::atomic<int64_t> cancelled_in_heap_{0};
  std::atomic<int> settle_waiters_{0};

  WorkerPool pool_;
};

}  // namespace tarnway::event::internal

#endif  // TARNWAY_EVENT_INTERNAL_SCHEDULER_H_
