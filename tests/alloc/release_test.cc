// The allocator gives back what a flood left: the free memory it reports
// after blocks were made and freed on a thread falls once that thread's
// cache, the blocks parked in the shared caches and the free pages are
// released. Where the allocator reports no
// free memory (the sanitizers' allocator) there is nothing to measure.
#include "alloc/release.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>

#include "testing/churn.h"

namespace tarnway::alloc {
namespace {

constexpr uint64_t kFlood = uint64_t{32} << 20;

TEST(ReleaseTest, AFloodsFreeMemoryGoesBack) {
  uint64_t before = 0, churned = 0, cache_back = 0, parked_back = 0;
  std::thread([&] {
    ReleaseThreadCache();
    ReturnParkedBlocks();
    ReleaseFreeMemory();
    before = CachedFreeBytes();
    testing::Churn(kFlood);
    churned = CachedFreeBytes();
    ReleaseThreadCache();
    ReleaseFreeMemory();
    cache_back = CachedFreeBytes();
    ReturnParkedBlocks();
    ReleaseFreeMemory();
    parked_back = CachedFreeBytes();
  }).join();
  if (churned < before + kFlood / 2) {
    GTEST_SKIP() << "this allocator reports " << churned - before
                 << " bytes free after the flood";
  }
  // With the thread's cache back, the shared caches still keep up to about
  // a megabyte of each size the flood used, which keeps their spans; with
  // those blocks back in their spans, little is left.
  EXPECT_LT(cache_back, before + kFlood / 5) << "after the flood " << churned;
  EXPECT_LT(parked_back, before + kFlood / 16)
      << "after the flood " << churned << ", the thread's cache back "
      << cache_back;
}

}  // namespace
}  // namespace tarnway::alloc
