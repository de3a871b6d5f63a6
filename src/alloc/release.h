// What the allocator keeps for reuse and the ways to hand it back to the
// system. tcmalloc (ordinary builds) keeps freed blocks in a cache per
// thread, in central and transfer caches and as free pages; the C library
// (other builds) keeps free chunks in its arenas. After a flood of
// connections that memory is free but still resident; these calls give
// it back. Every function is thread-safe.
//
//   if (alloc::CachedFreeBytes() > limit) {
//     // on every thread that allocated: alloc::ReleaseThreadCache();
//     alloc::ReleaseFreeMemory();
//   }
#ifndef TARNWAY_ALLOC_RELEASE_H_
#define TARNWAY_ALLOC_RELEASE_H_

#include <cstdint>

namespace tarnway::alloc {

// One of tcmalloc's numeric figures ("tcmalloc.pageheap_free_bytes"), or 0
// for a name it does not know and where another allocator is used.
uint64_t NumericProperty(const char* name);

// Free bytes the allocator holds for reuse and has not returned: the
// per-thread, central and transfer caches and the free pages (tcmalloc),
// or the free chunks of the arenas (C library). One statistics read;
// takes the allocator's locks briefly; does not allocate.
uint64_t CachedFreeBytes();

// Hands the calling thread's cache of freed blocks back to the shared
// caches, so its spans can become wholly free. The thread's next
// allocation builds a new cache: call it when a thread goes idle, not on a
// hot path. Nothing where the allocator keeps no thread cache.
void ReleaseThreadCache();

// Puts the free blocks parked in tcmalloc's shared caches back into their
// spans, so that spans with no block in use become free pages. A flood
// leaves up to about a megabyte of each block size parked there, spread
// over many spans, each kept whole by a few parked blocks. It takes the
// parked blocks out by allocating them and frees them with no thread cache
// (so they go to their spans, not back to the shared caches); it allocates
// about as much as is parked, only for a moment, and ends with the calling
// thread's cache handed back (ReleaseThreadCache). Call
// ReleaseThreadCache on the other threads first. Nothing with another
// allocator.
void ReturnParkedBlocks();

// Returns the allocator's wholly free pages to the system (their resident
// memory goes at once). Costs a page fault for each page later reused.
void ReleaseFreeMemory();

}  // namespace tarnway::alloc

#endif  // TARNWAY_ALLOC_RELEASE_H_
