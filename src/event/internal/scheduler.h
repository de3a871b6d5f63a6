// The one scheduler of the process: a min-heap of pending events ordered by
// due time (then by queueing order), one thread that sleeps until the
// earliest is due and hands due events to the worker pool. Cancelled events
// stay in the heap until they come up or until enough of them pile up, when
// the heap is compacted. Thread-safe; lives for the whole process.
#ifndef TARNWAY_EVENT_INTERNAL_SCHEDULER_H_
#define TARNWAY_EVENT_INTERNAL_SCHEDULER_H_

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "event/internal/event_record.h"
#include "event/internal/worker_pool.h"
#include "sync/mutex.h"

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
  void run() EXCLUDES(mu_);
  void deliver(WorkerPool::Job& job);
  bool settledLocked() const REQUIRES(mu_);
  void compactLocked(Dropped& dropped) REQUIRES(mu_);
  void notifySettlers();

  sync::Mutex mu_;
  sync::CondVar wake_;
  sync::CondVar settled_;
  std::vector<Entry> heap_ GUARDED_BY(mu_);
  uint64_t seq_ GUARDED_BY(mu_) = 0;
  // Bumped on every reason to wake.
  uint64_t generation_ GUARDED_BY(mu_) = 0;

  std::atomic<int64_t> pending_{0};
  std::atomic<int64_t> in_flight_{0};
  std::atomic<int64_t> cancelled_in_heap_{0};
  std::atomic<int> settle_waiters_{0};

  WorkerPool pool_;
};

}  // namespace tarnway::event::internal

#endif  // TARNWAY_EVENT_INTERNAL_SCHEDULER_H_
