#include "comms/blocking_pool.h"

#include <algorithm>
#include <utility>

#include "alloc/release.h"

namespace tarnway::comms {

BlockingPool::BlockingPool(int n) {
  n = std::max(n, 1);
  for (int i = 0; i < n; ++i) threads_.emplace_back([this] { run(); });
}

BlockingPool::~BlockingPool() { Shutdown(); }

void BlockingPool::Post(std::function<void()> job) {
  {
    sync::MutexLock lock(mu_);
    if (!stopping_) {
      jobs_.push_back(std::move(job));
      wake_.Signal();
      return;
    }
  }
  job();
}

void BlockingPool::Shutdown() {
  {
    sync::MutexLock lock(mu_);
    if (stopping_) return;
    stopping_ = true;
  }
  wake_.SignalAll();
  for (auto& t : threads_) {
    if (t.joinable()) t.join();
  }
}

void BlockingPool::run() {
  bool worked = false;
  for (;;) {
    std::function<void()> job;
    {
      sync::MutexLock lock(mu_);
      if (worked && jobs_.empty() && !stopping_) {
        // Going idle: what the jobs freed (a burst of saves or logins)
        // goes back to the shared caches, not kept by a sleeping thread.
        lock.Unlock();
        alloc::ReleaseThreadCache();
        lock.Lock();
        worked = false;
      }
      wake_.Wait(
          lock, [this]() REQUIRES(mu_) { return stopping_ || !jobs_.empty(); });
      if (jobs_.empty()) return;  // stopping, and everything queued ran
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    job();
    worked = true;
  }
}

}  // namespace tarnway::comms
