// SharedMutex, a readers-writer mutex with the thread-safety attributes, and
// the scoped ReaderLock and WriterLock that take any such capability (this
// SharedMutex, or the compact attr::internal::RWLock of Things and
// attributes): anything with lock/unlock and lock_shared/unlock_shared.
//
//   mutable sync::SharedMutex mu_;
//   Map words_ GUARDED_BY(mu_);
//   bool Has(Key k) const { sync::ReaderLock lock(mu_); return words_.count(k);
//   }
#ifndef TARNWAY_SYNC_SHARED_MUTEX_H_
#define TARNWAY_SYNC_SHARED_MUTEX_H_

#include <shared_mutex>

#include "sync/thread_annotations.h"

namespace tarnway::sync {

class CAPABILITY("shared mutex") SharedMutex {
 public:
  SharedMutex() = default;
  SharedMutex(const SharedMutex&) = delete;
  SharedMutex& operator=(const SharedMutex&) = delete;

  void lock() ACQUIRE() { mu_.lock(); }
  void unlock() RELEASE() { mu_.unlock(); }
  void lock_shared() ACQUIRE_SHARED() { mu_.lock_shared(); }
  void unlock_shared() RELEASE_SHARED() { mu_.unlock_shared(); }

 private:
  std::shared_mutex mu_;
};

// Holds a readers-writer capability exclusively for its scope.
template <class M>
class SCOPED_CAPABILITY WriterLock {
 public:
  explicit WriterLock(M& mu) ACQUIRE(mu) : mu_(mu) { mu_.lock(); }
  ~WriterLock() RELEASE() { mu_.unlock(); }
  WriterLock(const WriterLock&) = delete;
  WriterLock& operator=(const WriterLock&) = delete;

 private:
  M& mu_;
};

// Holds a readers-writer capability shared for its scope.
template <class M>
class SCOPED_CAPABILITY ReaderLock {
 public:
  explicit ReaderLock(M& mu) ACQUIRE_SHARED(mu) : mu_(mu) { mu_.lock_shared(); }
  ~ReaderLock() RELEASE() { mu_.unlock_shared(); }
  ReaderLock(const ReaderLock&) = delete;
  ReaderLock& operator=(const ReaderLock&) = delete;

 private:
  M& mu_;
};

}  // namespace tarnway::sync

#endif  // TARNWAY_SYNC_SHARED_MUTEX_H_
