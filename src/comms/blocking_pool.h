// BlockingPool: a few threads for the work that waits on the disk (writing
// and flushing a player file, reading one at login), so that no I/O thread
// ever does. Jobs run in the order given, several at a time. Thread-safe.
#ifndef TARNWAY_COMMS_BLOCKING_POOL_H_
#define TARNWAY_COMMS_BLOCKING_POOL_H_

#include <deque>
#include <functional>
#include <thread>
#include <vector>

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

  // Queues the job. After Shutdown the job runs at once on the caller's
  // thread, so no save is ever dropped. A job must not throw.
  void Post(std::function<void()> job);
  // Runs every queued job, then stops the threads and waits for them.
  void Shutdown();
  size_t Threads() const { return threads_.size(); }

 private:
  void run();

  sync::Mutex mu_;
  sync::CondVar wake_;
  std::deque<std::function<void()>> jobs_ GUARDED_BY(mu_);
  bool stopping_ GUARDED_BY(mu_) = false;
  std::vector<std::thread> threads_;
};

}  // namespace tarnway::comms

#endif  // TARNWAY_COMMS_BLOCKING_POOL_H_
