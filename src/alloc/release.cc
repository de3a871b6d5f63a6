#include "alloc/release.h"

#include <malloc.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <vector>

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

void ReturnParkedBlocks() {
#if TARNWAY_TCMALLOC
  std::vector<MallocExtension::FreeListInfo> lists;
  MallocExtension::instance()->GetFreeListSizes(&lists);
  // One entry a block size for each of the shared caches; the blocks of
  // both are taken out.
  size_t count = 0;
  std::erase_if(lists, [&](const MallocExtension::FreeListInfo& list) {
    const bool shared = std::strcmp(list.type, "tcmalloc.central") == 0 ||
                        std::strcmp(list.type, "tcmalloc.transfer") == 0;
    if (!shared || list.max_object_size == 0) return true;
    count += list.total_bytes_free / list.max_object_size;
    return false;
  });
  if (count == 0) return;
  std::vector<void*> blocks;
  blocks.reserve(count);
  for (const auto& list : lists) {
    for (size_t i = list.total_bytes_free / list.max_object_size; i > 0; --i) {
      void* block = std::malloc(list.max_object_size);
      if (block == nullptr) break;
      blocks.push_back(block);
    }
  }
  // With the thread's cache gone, each free goes straight to its span;
  // nothing may allocate between here and the last free.
  MallocExtension::instance()->MarkThreadIdle();
  for (void* block : blocks) std::free(block);
#endif
}

void ReleaseFreeMemory() {
#if TARNWAY_TCMALLOC
  MallocExtension::instance()->ReleaseFreeMemory();
#elif defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace tarnway::alloc
