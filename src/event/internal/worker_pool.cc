#include "event/internal/worker_pool.h"

#include <algorithm>
#include <thread>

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
  size_t n = jobs.size();
  {
    std::lock_guard<std::mutex> lock(mu_);
    if (jobs_.empty() && idle_ == 0) {
      last_take_ = std::chrono::steady_clock::now();
    }
    for (Job& job : jobs) jobs_.push_back(std::move(job));
    // Idle and starting workers will take jobs; start core workers for the
    // rest.
    size_t coming = idle_ + starting_;
    size_t excess = jobs_.size() > coming ? jobs_.size() - coming : 0;
    while (excess-- > 0 && threads_ < core_) startWorkerLocked();
  }
  jobs.clear();
  if (n == 1) {
    work_cv_.notify_one();
  } else {
    work_cv_.notify_all();
  }
}

bool WorkerPool::Grow() {
  std::lock_guard<std::mutex> lock(mu_);
  if (jobs_.empty()) return false;
  if (idle_ + starting_ > 0) return true;  // Workers are on their way.
  auto now = std::chrono::steady_clock::now();
  if (now - last_take_ >= kStallPeriod && threads_ < max_) {
    startWorkerLocked();
    last_take_ = now;  // One new worker per stall period.
  }
  return true;
}

void WorkerPool::startWorkerLocked() {
  ++threads_;
  ++starting_;
  std::thread([this] { workerLoop(); }).detach();
}

void WorkerPool::workerLoop() {
  std::unique_lock<std::mutex> lock(mu_);
  --starting_;
  for (;;) {
    while (jobs_.empty()) {
      ++idle_;
      if (threads_ > core_) {
        bool woke = work_cv_.wait_for(lock, kExtraIdle,
                                      [this] { return !jobs_.empty(); });
        --idle_;
        if (!woke && threads_ > core_) {
          --threads_;
          return;
        }
      } else {
        work_cv_.wait(lock);
        --idle_;
      }
    }
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    last_take_ = std::chrono::steady_clock::now();
    lock.unlock();
    run_(job);
    job.reset();  // Outside the lock: it may free a Thing.
    lock.lock();
  }
}

}  // namespace tarnway::event::internal
