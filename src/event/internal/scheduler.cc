#include "event/internal/scheduler.h"

#include <algorithm>
#include <thread>

#include "event/clock.h"
#include "event/internal/delivery.h"
#include "sync/mutex.h"

namespace tarnway::event::internal {
namespace {

// Due events moved per turn, so Queue never waits long for the lock.
constexpr size_t kBatch = 256;
// Compaction starts once this many cancelled events sit in the heap and
// they are at least half of it: memory stays within twice the live events.
constexpr int64_t kCompactMin = 1024;

// The heap's order: std::push_heap keeps the greatest first, so "greater"
// puts the earliest due (then the first queued) on top.
struct Later {
  template <typename E>
  bool operator()(const E& a, const E& b) const {
    return a.due != b.due ? a.due > b.due : a.seq > b.seq;
  }
};

}  // namespace

Scheduler& Scheduler::Get() {
  // Leaked: its threads run until the process ends.
  static Scheduler* s = new Scheduler;
  return *s;
}

Scheduler::Scheduler() : pool_([this](WorkerPool::Job& job) { deliver(job); }) {
  AddTimeListener([this] {
    {
      sync::MutexLock lock(mu_);
      ++generation_;
    }
    wake_.Signal();
    notifySettlers();
  });
  std::thread([this] { run(); }).detach();
}

void Scheduler::Add(std::shared_ptr<EventRecord> event) {
  pending_.fetch_add(1, std::memory_order_relaxed);
  Dropped dropped;
  bool first;
  {
    sync::MutexLock lock(mu_);
    TimePoint due = event->due;
    heap_.push_back(Entry{due, seq_++, std::move(event)});
    std::push_heap(heap_.begin(), heap_.end(), Later{});
    first = heap_.front().seq == seq_ - 1;
    if (first) ++generation_;
    int64_t cancelled = cancelled_in_heap_.load(std::memory_order_relaxed);
    if (cancelled >= kCompactMin &&
        static_cast<size_t>(cancelled) * 2 >= heap_.size()) {
      compactLocked(dropped);
    }
  }
  if (first) wake_.Signal();
  // `dropped` goes here, outside the lock: freeing a Thing may queue events.
}

void Scheduler::NoteCancelled() {
  pending_.fetch_sub(1, std::memory_order_relaxed);
  cancelled_in_heap_.fetch_add(1, std::memory_order_relaxed);
}

void Scheduler::compactLocked(Dropped& dropped) {
  auto keep = std::partition(heap_.begin(), heap_.end(), [](const Entry& e) {
    return e.event->state.load(std::memory_order_acquire) != kCancelled;
  });
  int64_t removed = heap_.end() - keep;
  for (auto it = keep; it != heap_.end(); ++it) {
    dropped.push_back(std::move(it->event));
  }
  heap_.erase(keep, heap_.end());
  std::make_heap(heap_.begin(), heap_.end(), Later{});
  cancelled_in_heap_.fetch_sub(removed, std::memory_order_relaxed);
}

void Scheduler::run() {
  std::vector<WorkerPool::Job> ready;
  Dropped dropped;
  sync::MutexLock lock(mu_);
  for (;;) {
    Clock& clock = GetClock();
    TimePoint now = clock.Now();
    while (!heap_.empty() && heap_.front().due <= now &&
           ready.size() + dropped.size() < kBatch) {
      std::pop_heap(heap_.begin(), heap_.end(), Later{});
      std::shared_ptr<EventRecord> ev = std::move(heap_.back().event);
      heap_.pop_back();
      uint8_t waiting = kWaiting;
      if (ev->state.compare_exchange_strong(waiting, kClaimed,
                                            std::memory_order_acq_rel)) {
        pending_.fetch_sub(1, std::memory_order_relaxed);
        in_flight_.fetch_add(1, std::memory_order_relaxed);
        ready.push_back(std::move(ev));
      } else {
        cancelled_in_heap_.fetch_sub(1, std::memory_order_relaxed);
        dropped.push_back(std::move(ev));
      }
    }
    if (!ready.empty() || !dropped.empty()) {
      // Dropping counts as running until the records are freed, so that
      // Settle returns only once their Things are let go.
      int64_t dropping = static_cast<int64_t>(dropped.size());
      in_flight_.fetch_add(dropping, std::memory_order_relaxed);
      lock.Unlock();
      pool_.Submit(ready);
      dropped.clear();
      in_flight_.fetch_sub(dropping, std::memory_order_acq_rel);
      notifySettlers();
      lock.Lock();
      continue;
    }
    bool backlog = pool_.Grow();
    uint64_t gen = generation_;
    auto woken = [this, gen] {
      mu_.AssertHeld();
      return generation_ != gen;
    };
    if (heap_.empty() || !clock.Ticks()) {
      if (backlog) {
        wake_.WaitFor(lock, WorkerPool::kStallPeriod, woken);
      } else {
        wake_.Wait(lock, woken);
      }
    } else {
      TimePoint until = heap_.front().due;
      if (backlog) {
        until = std::min(
            until, std::chrono::steady_clock::now() + WorkerPool::kStallPeriod);
      }
      wake_.WaitUntil(lock, until, woken);
    }
  }
}

void Scheduler::deliver(WorkerPool::Job& job) {
  Deliver(*job);
  // Claimed, so the fields are ours: let the Thing go now rather than when
  // the holder drops its spent handle.
  job->thing.reset();
  std::string().swap(job->input);
  std::string().swap(job->label);
  if (in_flight_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    notifySettlers();
  }
}

void Scheduler::notifySettlers() {
  if (settle_waiters_.load() == 0) return;
  sync::MutexLock lock(mu_);
  settled_.SignalAll();
}

bool Scheduler::settledLocked() const {
  return in_flight_.load() == 0 &&
         (heap_.empty() || heap_.front().due > GetClock().Now());
}

void Scheduler::Settle() {
  settle_waiters_.fetch_add(1);
  {
    sync::MutexLock lock(mu_);
    // The timed wait only guards against a wake-up lost to a clock swap.
    while (!settledLocked()) {
      settled_.WaitFor(lock, std::chrono::milliseconds(10));
    }
  }
  settle_waiters_.fetch_sub(1);
}

void Scheduler::DiscardAll() {
  std::vector<Entry> old;
  {
    sync::MutexLock lock(mu_);
    old.swap(heap_);
    ++generation_;
  }
  wake_.Signal();
  for (Entry& e : old) {
    uint8_t waiting = kWaiting;
    if (e.event->state.compare_exchange_strong(waiting, kCancelled)) {
      pending_.fetch_sub(1, std::memory_order_relaxed);
    } else {
      cancelled_in_heap_.fetch_sub(1, std::memory_order_relaxed);
    }
  }
  old.clear();
  settle_waiters_.fetch_add(1);
  {
    sync::MutexLock lock(mu_);
    while (in_flight_.load() != 0) {
      settled_.WaitFor(lock, std::chrono::milliseconds(10));
    }
  }
  settle_waiters_.fetch_sub(1);
}

}  // namespace tarnway::event::internal
