// BlockingPool: a few threads for the work that waits on the disk (writing
// and flushing a player file, reading one at login) or takes long on
// purpose (password hashing), so that no I/O thread ever does. Jobs come in
// lanes (has::Lane): each lane runs its jobs in the order given, several at
// a time, and hashing jobs hold at most Limit(kHash) threads at once (one
// fewer than the pool has, at least 1), so with two threads or more a disk
// job always finds a thread free within one job's time. Between lanes the
// job queued first goes first, as far as the limit allows. Thread-safe.
#ifndef TARNWAY_COMMS_BLOCKING_POOL_H_
#define TARNWAY_COMMS_BLOCKING_POOL_H_

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <thread>
#include <vector>

#include "has/lane.h"
#include "sync/mutex.h"
#include "sync/thread_annotations.h"

namespace tarnway::comms {

class BlockingPool {
 public:
  // n threads (at least 1), started at once.
  explicit BlockingPool(int n);
  // Shutdown.
  ~BlockingPool();
  BlockingPool(const BlockingPool&) = delete;
  BlockingPool& operator=(const BlockingPool&) = delete;

  // Queues the job in its lane. After Shutdown the job runs at once on the
  // caller's thread, so no save is ever dropped. A job must not throw.
  void Post(std::function<void()> job, has::Lane lane = has::Lane::kDisk);
  // Runs every queued job, of every lane, then stops the threads and waits
  // for them.
  void Shutdown();
  size_t Threads() const { return threads_.size(); }
  // How many of the threads the lane's jobs may hold at once.
  size_t Limit(has::Lane lane) const { return limit_[index(lane)]; }

 private:
  static constexpr size_t kLanes = 2;
  static constexpr size_t index(has::Lane lane) {
    return static_cast<size_t>(lane);
  }
  struct Queued {
    uint64_t order;  // across lanes, which came first
    std::function<void()> job;
  };
  struct Queue {
    std::deque<Queued> jobs;
    size_t running = 0;
  };

  void run();
  // The lane whose front job goes next (the oldest a thread may take now),
  // or kLanes when none may.
  size_t next() const REQUIRES(mu_);
  bool nothingQueued() const REQUIRES(mu_);

  sync::Mutex mu_;
  sync::CondVar wake_;
  std::array<Queue, kLanes> lanes_ GUARDED_BY(mu_);
  uint64_t posted_ GUARDED_BY(mu_) = 0;
  bool stopping_ GUARDED_BY(mu_) = false;
  std::array<size_t, kLanes> limit_;
  std::vector<std::thread> threads_;
};

}  // namespace tarnway::comms

#endif  // TARNWAY_COMMS_BLOCKING_POOL_H_
