#include "stats/memory.h"

#include <malloc.h>

#include <array>
#include <atomic>
#include <cstddef>

#if TARNWAY_TCMALLOC
#include <gperftools/malloc_hook.h>
#endif

#include "alloc/release.h"
#include "sync/mutex.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TARNWAY_SANITIZER_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define TARNWAY_SANITIZER_ALLOCATOR 1
#endif
#endif

#if TARNWAY_SANITIZER_ALLOCATOR && !TARNWAY_TCMALLOC
// The sanitizers' allocator interface (its header is not installed with
// every compiler).
extern "C" {
size_t __sanitizer_get_current_allocated_bytes();
int __sanitizer_install_malloc_and_free_hooks(
    void (*malloc_hook)(const volatile void*, size_t),
    void (*free_hook)(const volatile void*));
}
#endif

namespace tarnway::stats {

namespace {

// The counts are spread over stripes, one cache line each, so that threads
// allocating at once rarely share a line; a thread keeps its stripe.
struct alignas(64) Stripe {
  std::atomic<uint64_t> allocs{0};
  std::atomic<uint64_t> frees{0};
};
constexpr size_t kStripes = 32;
std::array<Stripe, kStripes> stripes;
std::atomic<unsigned> next_stripe{0};
// Plain thread-local data of the executable: using it never allocates,
// which matters inside an allocator hook.
__attribute__((tls_model("initial-exec"))) thread_local unsigned my_stripe = 0;

Stripe& stripe() {
  if (my_stripe == 0) {
    my_stripe =
        next_stripe.fetch_add(1, std::memory_order_relaxed) % kStripes + 1;
  }
  return stripes[my_stripe - 1];
}

[[maybe_unused]] void counted(const volatile void* ptr) {
  if (ptr != nullptr) stripe().allocs.fetch_add(1, std::memory_order_relaxed);
}
[[maybe_unused]] void uncounted(const volatile void* ptr) {
  if (ptr != nullptr) stripe().frees.fetch_add(1, std::memory_order_relaxed);
}

#if TARNWAY_TCMALLOC
void newHook(const void* ptr, size_t) { counted(ptr); }
void deleteHook(const void* ptr) { uncounted(ptr); }
#elif TARNWAY_SANITIZER_ALLOCATOR
void mallocHook(const volatile void* ptr, size_t) { counted(ptr); }
void freeHook(const volatile void* ptr) { uncounted(ptr); }
#endif

sync::Mutex hooks_mu;
bool hooked GUARDED_BY(hooks_mu) = false;

void installHooks() {
#if TARNWAY_TCMALLOC
  MallocHook::AddNewHook(&newHook);
  MallocHook::AddDeleteHook(&deleteHook);
#elif TARNWAY_SANITIZER_ALLOCATOR
  // Installed once for the life of the process: these cannot be removed.
  static bool installed = false;
  if (!installed) {
    __sanitizer_install_malloc_and_free_hooks(&mallocHook, &freeHook);
    installed = true;
  }
#endif
  // Otherwise the C library has no hooks any more: the counts stay 0.
}

void removeHooks() {
#if TARNWAY_TCMALLOC
  MallocHook::RemoveNewHook(&newHook);
  MallocHook::RemoveDeleteHook(&deleteHook);
#endif
  // The sanitizers' hooks stay; their builds are not about speed.
}

// Counting starts before the other static objects of the program are made,
// so that the first sample already shows what start-up allocated.
__attribute__((constructor(101))) void countFromTheStart() {
  CountAllocations();
}

uint64_t bytesInUse() {
#if TARNWAY_TCMALLOC
  // The memory the allocator has from the system, less the free pages it
  // could hand back: what the program uses, the free objects kept in the
  // per-thread, central and transfer caches, and the allocator's metadata
  // (span records, caches, page maps).
  uint64_t physical = alloc::NumericProperty("generic.total_physical_bytes");
  uint64_t free_pages = alloc::NumericProperty("tcmalloc.pageheap_free_bytes");
  return physical > free_pages ? physical - free_pages : 0;
#elif TARNWAY_SANITIZER_ALLOCATOR
  return __sanitizer_get_current_allocated_bytes();
#else
  // Chunks in use in the arenas plus chunks mapped on their own.
  struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
#endif
}

}  // namespace

void CountAllocations() {
  sync::MutexLock lock(hooks_mu);
  if (!hooked) installHooks();
  hooked = true;
}

void StopCountingAllocations() {
  sync::MutexLock lock(hooks_mu);
  if (hooked) removeHooks();
  hooked = false;
}

Memory ReadMemory() {
  Memory m;
  m.in_use = bytesInUse();
  uint64_t frees = 0;
  for (const Stripe& s : stripes) {
    m.allocs += s.allocs.load(std::memory_order_relaxed);
    frees += s.frees.load(std::memory_order_relaxed);
  }
  m.objects = m.allocs > frees ? m.allocs - frees : 0;
  return m;
}

void ReleaseFreeMemory() { alloc::ReleaseFreeMemory(); }

}  // namespace tarnway::stats
