#include "comms/blocking_pool.h"

#include <algorithm>
#include <utility>

#include "alloc/release.h"

namespace tarnway::comms {

BlockingPool::BlockingPool(int n) {
  n = std::max(n, 1);
  limit_[index(has::Lane::kDisk)] = static_cast<size_t>(n);
  // One thread is always left to the disk, unless there is only one.
  limit_[index(has::Lane::kHash)] = static_cast<size_t>(std::max(n - 1, 1));
  for (int i = 0; i < n; ++i) threads_.emplace_back([this] { run(); });
}

BlockingPool::~BlockingPool() { Shutdown(); }

void BlockingPool::Post(std::function<void()> job, has::Lane lane) {
  {
    sync::MutexLock lock(mu_);
    if (!stopping_) {
      lanes_[index(lane)].jobs.push_back({posted_++, std::move(job)});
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

size_t BlockingPool::next() const {
  mu_.AssertHeld();
  size_t best = kLanes;
  for (size_t i = 0; i < kLanes; ++i) {
    const Queue& q = lanes_[i];
    if (q.jobs.empty() || q.running >= limit_[i]) continue;
    if (best == kLanes ||
        q.jobs.front().order < lanes_[best].jobs.front().order)
      best = i;
  }
  return best;
}

bool BlockingPool::nothingQueued() const {
  mu_.AssertHeld();
  return std::all_of(lanes_.begin(), lanes_.end(),
                     [](const Queue& q) { return q.jobs.empty(); });
}

void BlockingPool::run() {
  bool worked = false;
  for (;;) {
    std::function<void()> job;
    size_t lane;
    {
      sync::MutexLock lock(mu_);
      if (worked && next() == kLanes && !stopping_) {
        // Going idle: what the jobs freed (a burst of saves or logins)
        // goes back to the shared caches, not kept by a sleeping thread.
        lock.Unlock();
        alloc::ReleaseThreadCache();
        lock.Lock();
        worked = false;
      }
      wake_.Wait(lock, [this]() REQUIRES(mu_) {
        mu_.AssertHeld();
        return next() != kLanes || (stopping_ && nothingQueued());
      });
      lane = next();
      if (lane == kLanes) return;  // stopping, and everything queued ran
      Queue& q = lanes_[lane];
      job = std::move(q.jobs.front().job);
      q.jobs.pop_front();
      ++q.running;
      if (stopping_ && nothingQueued()) {
        // The others wait for a lane's limit that no longer matters.
        wake_.SignalAll();
      } else if (next() != kLanes) {
        // One wake may stand for several jobs posted: pass it on.
        wake_.Signal();
      }
    }
    job();
    worked = true;
    sync::MutexLock lock(mu_);
    --lanes_[lane].running;
  }
}

}  // namespace tarnway::comms
