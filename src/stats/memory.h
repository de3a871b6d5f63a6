// The process's memory figures for the resource statistics: bytes in use
// from the allocator's own statistics, and a count of allocations and of the
// objects still live, kept by hooks in the allocator once CountAllocations
// has run. The figures come from tcmalloc in ordinary builds, from the
// sanitizer's allocator in sanitizer builds and from the C library
// otherwise (which keeps no counts). Every function is thread-safe.
#ifndef TARNWAY_STATS_MEMORY_H_
#define TARNWAY_STATS_MEMORY_H_

#include <cstdint>

namespace tarnway::stats {

struct Memory {
  // Heap in use plus the allocator's caches and metadata, in bytes.
  // Thread stacks are the thread library's mappings, outside the allocator,
  // and not counted.
  uint64_t in_use = 0;
  // Allocations counted since the program started (always 0 where the
  // allocator offers no hooks).
  uint64_t allocs = 0;
  // Of those, the ones not yet freed. Objects made before counting began
  // (by the libraries' own start-up) and freed later make this a little
  // low; it never goes below 0.
  uint64_t objects = 0;
};

// Starts counting allocations and frees, unless already counting. This
// happens by itself before main in any program that links these figures;
// every allocation then pays a small toll (see bench/stats_bench.cc).
void CountAllocations();
// Stops counting (the counts keep their values) where the allocator lets
// its hooks be removed; the statistics do so when they are disabled.
void StopCountingAllocations();

// The figures now: one statistics read of the allocator. Never fails.
Memory ReadMemory();

// Forces the allocator to hand its free memory back to the system.
void ReleaseFreeMemory();

}  // namespace tarnway::stats

#endif  // TARNWAY_STATS_MEMORY_H_
