#include "event/internal/worker_pool.h"

#include <algorithm>
#include <thread>

#include "sync/mutex.h"

namespace tarnway::event::internal {
namespace {

size_t coreSize() {
  size_t cores = std::thread::hardware_concurrency();
  return std::clamp<size_t>(cores, 2, 64);
}

}  // namespace

WorkerPool::WorkerPool(Runner run)
    : run_(std::move(run)), core_(coreSize()), max_(coreSize() + 256) {}

void WorkerPool::Submit(std::vector<Job>& jobs) {
  if (jobs.empty()) return;
  bool wake;
  {
    sync::MutexLock lock(mu_);
    if (jobs_.empty()) last_take_ = std::chrono::steady_clock::now();
    for (Job& job : jobs) jobs_.push_back(std::move(job));
    // Idle workers will take jobs; start core workers for the rest.
    size_t excess = jobs_.size() > idle_ ? jobs_.size() - idle_ : 0;
    while (excess-- > 0 && threads_ < core_) startWorkerLocked();
    wake = idle_ > 0;
  }
  jobs.clear();
  if (wake) work_cv_.Signal();
}

bool WorkerPool::Grow() {
  bool wake = false;
  {
    sync::MutexLock lock(mu_);
    if (jobs_.empty()) return false;
    auto now = std::chrono::steady_clock::now();
    if (now - last_take_ < kStallPeriod) return true;
    // Nothing was taken for a stall period: the active workers are stuck.
    if (idle_ > 0) {
      wake = true;
    } else if (threads_ < max_) {
      startWorkerLocked();
    }
    last_take_ = now;  // One more worker per stall period.
  }
  if (wake) work_cv_.Signal();
  return true;
}

void WorkerPool::startWorkerLocked() {
  ++threads_;
  std::thread([this] { workerLoop(); }).detach();
}

void WorkerPool::workerLoop() {
  sync::MutexLock lock(mu_);
  for (;;) {
    while (jobs_.empty()) {
      ++idle_;
      if (threads_ > core_) {
        bool woke = work_cv_.WaitFor(lock, kExtraIdle, [this] {
          mu_.AssertHeld();
          return !jobs_.empty();
        });
        --idle_;
        if (!woke && threads_ > core_) {
          --threads_;
          return;
        }
      } else {
        work_cv_.Wait(lock);
        --idle_;
      }
    }
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    last_take_ = std::chrono::steady_clock::now();
    // One wake-up per job taken while jobs remain, rather than waking every
    // worker for each batch: fewer threads fight over the queue.
    bool more = !jobs_.empty() && idle_ > 0;
    lock.Unlock();
    if (more) work_cv_.Signal();
    run_(job);
    job.reset();  // Outside the lock: it may free a Thing.
    lock.Lock();
  }
}

}  // namespace tarnway::event::internal
