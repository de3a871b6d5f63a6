// The threads that run due events. A fixed core of workers sized from the
// processor count starts on demand and stays. Each worker that takes a job
// wakes one more while jobs remain. When jobs
// wait a stall period with nothing taken (scripted commands blocked on a
// busy location), one more worker is woken or, with none idle, started, up
// to a cap; the extra workers leave again after a spell of idleness. Pool
// management always uses real time, whatever clock the events use. Thread-safe.
#ifndef TARNWAY_EVENT_INTERNAL_WORKER_POOL_H_
#define TARNWAY_EVENT_INTERNAL_WORKER_POOL_H_

#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "event/internal/event_record.h"
#include "sync/mutex.h"

namespace tarnway::event::internal {

class WorkerPool {
 public:
  using Job = std::shared_ptr<EventRecord>;
  using Runner = std::function<void(Job&)>;

  // `run` is called on a worker thread for each job. The pool is meant to
  // live for the whole process (its threads are detached).
  explicit WorkerPool(Runner run);
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // Hands the jobs to the workers, starting core workers as needed; empties
  // `jobs`. Never waits for a job to run. Thread-safe.
  void Submit(std::vector<Job>& jobs);

  // Adds a worker when jobs have waited a stall period with no worker free.
  // Returns true while jobs are waiting, so the caller should look again
  // within StallPeriod(). Thread-safe.
  bool Grow();

  static constexpr std::chrono::milliseconds kStallPeriod{10};
  static constexpr std::chrono::seconds kExtraIdle{30};

 private:
  void startWorkerLocked() REQUIRES(mu_);
  void workerLoop();

  const Runner run_;
  const size_t core_;
  const size_t max_;

  sync::Mutex mu_;
  sync::CondVar work_cv_;
  std::deque<Job> jobs_ GUARDED_BY(mu_);
  size_t threads_ GUARDED_BY(mu_) = 0;
  size_t idle_ GUARDED_BY(mu_) = 0;
  // When a worker last took a job, or the backlog began.
  std::chrono::steady_clock::time_point last_take_ GUARDED_BY(mu_);
};

}  // namespace tarnway::event::internal

#endif  // TARNWAY_EVENT_INTERNAL_WORKER_POOL_H_
