// Mutex and MutexLock: std::mutex with the thread-safety attributes of
// sync/thread_annotations.h, so clang checks GUARDED_BY fields and REQUIRES
// functions against them. Mutex has no lock()/unlock(): std::lock_guard and
// std::unique_lock cannot take it, so no lock escapes the analysis. CondVar
// waits on a MutexLock. Header only; the same cost as std::mutex and
// std::condition_variable on a unique_lock.
//
//   sync::Mutex mu_;
//   int count_ GUARDED_BY(mu_) = 0;
//   void Add() { sync::MutexLock lock(mu_); ++count_; }
#ifndef TARNWAY_SYNC_MUTEX_H_
#define TARNWAY_SYNC_MUTEX_H_

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "sync/thread_annotations.h"

namespace tarnway::sync {

class CAPABILITY("mutex") Mutex {
 public:
  Mutex() = default;
  Mutex(const Mutex&) = delete;
  Mutex& operator=(const Mutex&) = delete;

  void Lock() ACQUIRE() { mu_.lock(); }
  void Unlock() RELEASE() { mu_.unlock(); }
  bool TryLock() TRY_ACQUIRE(true) { return mu_.try_lock(); }
  // Tells the analysis that the caller holds the lock; checks nothing at run
  // time (std::mutex cannot say who holds it).
  void AssertHeld() const ASSERT_CAPABILITY(this) {}

 private:
  friend class CondVar;
  friend class MutexLock;
  std::mutex mu_;
};

// Holds a Mutex for its scope. Unlock and Lock let go of it and take it
// again within the scope (to run something slow without it); the destructor
// releases it only when held.
class SCOPED_CAPABILITY MutexLock {
 public:
  explicit MutexLock(Mutex& mu) ACQUIRE(mu) : lock_(mu.mu_) {}
  ~MutexLock() RELEASE() {}
  void Unlock() RELEASE() { lock_.unlock(); }
  void Lock() ACQUIRE() { lock_.lock(); }
  MutexLock(const MutexLock&) = delete;
  MutexLock& operator=(const MutexLock&) = delete;

 private:
  friend class CondVar;
  std::unique_lock<std::mutex> lock_;
};

// A condition variable used with a MutexLock: waits release the lock while
// they sleep and hold it again when they return. A predicate runs with the
// lock held; the analysis cannot see that, so a predicate reading guarded
// fields begins with mu.AssertHeld().
class CondVar {
 public:
  void Wait(MutexLock& lock) { cv_.wait(lock.lock_); }
  template <typename Predicate>
  void Wait(MutexLock& lock, Predicate done) {
    cv_.wait(lock.lock_, done);
  }
  // Returns false when the deadline passed first.
  template <typename Clock, typename Duration, typename Predicate>
  bool WaitUntil(MutexLock& lock,
                 std::chrono::time_point<Clock, Duration> deadline,
                 Predicate done) {
    return cv_.wait_until(lock.lock_, deadline, done);
  }
  template <typename Rep, typename Period, typename Predicate>
  bool WaitFor(MutexLock& lock, std::chrono::duration<Rep, Period> timeout,
               Predicate done) {
    return cv_.wait_for(lock.lock_, timeout, done);
  }
  // Wakes when signalled, spuriously or when the time-out passed.
  template <typename Rep, typename Period>
  void WaitFor(MutexLock& lock, std::chrono::duration<Rep, Period> timeout) {
    cv_.wait_for(lock.lock_, timeout);
  }
  template <typename Clock, typename Duration>
  void WaitUntil(MutexLock& lock,
                 std::chrono::time_point<Clock, Duration> deadline) {
    cv_.wait_until(lock.lock_, deadline);
  }
  void Signal() { cv_.notify_one(); }
  void SignalAll() { cv_.notify_all(); }

 private:
  std::condition_variable cv_;
};

}  // namespace tarnway::sync

#endif  // TARNWAY_SYNC_MUTEX_H_
