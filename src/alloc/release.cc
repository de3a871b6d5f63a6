#include "alloc/release.h"

#include <malloc.h>

#include <cstddef>

#if TARNWAY_TCMALLOC
#include <gperftools/malloc_extension.h>
#endif

namespace tarnway::alloc {

uint64_t NumericProperty([[maybe_unused]] const char* name) {
  size_t value = 0;
#if TARNWAY_TCMALLOC
  MallocExtension::instance()->GetNumericProperty(name, &value);
#endif
  return value;
}

uint64_t CachedFreeBytes() {
#if TARNWAY_TCMALLOC
  return NumericProperty("tcmalloc.pageheap_free_bytes") +
         NumericProperty("tcmalloc.central_cache_free_bytes") +
         NumericProperty("tcmalloc.transfer_cache_free_bytes") +
         NumericProperty("tcmalloc.thread_cache_free_bytes");
#elif defined(__GLIBC__)
  // Free chunks in the arenas, the top of each included.
  struct mallinfo2 info = mallinfo2();
  return info.fordblks;
#else
  return 0;
#endif
}

void ReleaseThreadCache() {
#if TARNWAY_TCMALLOC
  MallocExtension::instance()->MarkThreadIdle();
#endif
  // The C library's per-thread cache is a few blocks of each small size:
  // malloc_trim does not touch it and it is not worth a call.
}

void ReleaseFreeMemory() {
#if TARNWAY_TCMALLOC
  MallocExtension::instance()->ReleaseFreeMemory();
#elif defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace tarnway::alloc
