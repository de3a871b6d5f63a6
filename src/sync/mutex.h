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

// Takes mu, first trying a while (a thousand tries with a CPU pause between,
// tens of microseconds at most) before it sleeps in the kernel, as an
// adaptive mutex does. For a lock held a few microseconds by threads on
// other cores, sleeping and being woken costs far more than the wait.
inline void LockSpinningFirst(std::mutex& mu) {
  constexpr int kTries = 1000;
  for (int i = 0; i < kTries; ++i) {
    if (mu.try_lock()) return;
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
  }
  mu.lock();
}

// Mutex{kSpinFirst}: a Mutex whose waiters spin before they sleep (see
// LockSpinningFirst), for short critical sections that many threads enter.
struct SpinFirst {};
inline constexpr SpinFirst kSpinFirst{};

class CAPABILITY("mutex") Mutex {
 public:
  Mutex() = default;
  explicit Mutex(SpinFirst) : spin_first_(true) {}
  Mutex(const Mutex&) = delete;
  Mutex& operator=(const Mutex&) = delete;

  void Lock() ACQUIRE() { take(); }
  void Unlock() RELEASE() { mu_.unlock(); }
  bool TryLock() TRY_ACQUIRE(true) { return mu_.try_lock(); }
  // Tells the analysis that the caller holds the lock; checks nothing at run
  // time (std::mutex cannot say who holds it).
  void AssertHeld() const ASSERT_CAPABILITY(this) {}

 private:
  friend class CondVar;
  friend class MutexLock;
  void take() {
    if (spin_first_) {
      LockSpinningFirst(mu_);
    } else {
      mu_.lock();
    }
  }

  std::mutex mu_;
  const bool spin_first_ = false;
};

// Holds a Mutex for its scope. Unlock and Lock let go of it and take it
// again within the scope (to run something slow without it); the destructor
// releases it only when held.
class SCOPED_CAPABILITY MutexLock {
 public:
  explicit MutexLock(Mutex& mu) ACQUIRE(mu) : mu_(mu) {
    mu.take();
    lock_ = std::unique_lock<std::mutex>(mu.mu_, std::adopt_lock);
  }
  ~MutexLock() RELEASE() {}
  void Unlock() RELEASE() { lock_.unlock(); }
  void Lock() ACQUIRE() {
    mu_.take();
    lock_ = std::unique_lock<std::mutex>(mu_.mu_, std::adopt_lock);
  }
  MutexLock(const MutexLock&) = delete;
  MutexLock& operator=(const MutexLock&) = delete;

 private:
  friend class CondVar;
  Mutex& mu_;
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
