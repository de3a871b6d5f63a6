// Clang's thread-safety attributes as macros, so that lock discipline written
// in headers is checked by `clang -Wthread-safety` and costs nothing under
// g++, where every macro expands to nothing.
//
//   class Queue {
//     sync::Mutex mu_;
//     std::deque<Job> jobs_ GUARDED_BY(mu_);
//     void popLocked() REQUIRES(mu_);
//   };
#ifndef TARNWAY_SYNC_THREAD_ANNOTATIONS_H_
#define TARNWAY_SYNC_THREAD_ANNOTATIONS_H_

#if defined(__clang__)
#define TARNWAY_THREAD_ANNOTATION(x) __attribute__((x))
#else
#define TARNWAY_THREAD_ANNOTATION(x)
#endif

#define CAPABILITY(x) TARNWAY_THREAD_ANNOTATION(capability(x))
#define SCOPED_CAPABILITY TARNWAY_THREAD_ANNOTATION(scoped_lockable)
#define GUARDED_BY(x) TARNWAY_THREAD_ANNOTATION(guarded_by(x))
#define PT_GUARDED_BY(x) TARNWAY_THREAD_ANNOTATION(pt_guarded_by(x))
#define ACQUIRED_BEFORE(...) \
  TARNWAY_THREAD_ANNOTATION(acquired_before(__VA_ARGS__))
#define ACQUIRED_AFTER(...) \
  TARNWAY_THREAD_ANNOTATION(acquired_after(__VA_ARGS__))
#define REQUIRES(...) \
  TARNWAY_THREAD_ANNOTATION(requires_capability(__VA_ARGS__))
#define REQUIRES_SHARED(...) \
  TARNWAY_THREAD_ANNOTATION(requires_shared_capability(__VA_ARGS__))
#define ACQUIRE(...) TARNWAY_THREAD_ANNOTATION(acquire_capability(__VA_ARGS__))
#define ACQUIRE_SHARED(...) \
  TARNWAY_THREAD_ANNOTATION(acquire_shared_capability(__VA_ARGS__))
#define RELEASE(...) TARNWAY_THREAD_ANNOTATION(release_capability(__VA_ARGS__))
#define RELEASE_SHARED(...) \
  TARNWAY_THREAD_ANNOTATION(release_shared_capability(__VA_ARGS__))
#define RELEASE_GENERIC(...) \
  TARNWAY_THREAD_ANNOTATION(release_generic_capability(__VA_ARGS__))
#define TRY_ACQUIRE(...) \
  TARNWAY_THREAD_ANNOTATION(try_acquire_capability(__VA_ARGS__))
#define EXCLUDES(...) TARNWAY_THREAD_ANNOTATION(locks_excluded(__VA_ARGS__))
#define ASSERT_CAPABILITY(x) TARNWAY_THREAD_ANNOTATION(assert_capability(x))
#define RETURN_CAPABILITY(x) TARNWAY_THREAD_ANNOTATION(lock_returned(x))
#define NO_THREAD_SAFETY_ANALYSIS \
  TARNWAY_THREAD_ANNOTATION(no_thread_safety_analysis)

#endif  // TARNWAY_SYNC_THREAD_ANNOTATIONS_H_
