// The allocator gives back what a flood left: the free memory it reports
// after blocks were made and freed on a thread falls once that thread's
// cache and the free pages are released. Where the allocator reports no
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
  uint64_t before = 0, churned = 0, released = 0;
  std::thread([&] {
    ReleaseThreadCache();
    ReleaseFreeMemory();
    before = CachedFreeBytes();
    testing::Churn(kFlood);
    churned = CachedFreeBytes();
    ReleaseThreadCache();
    ReleaseFreeMemory();
    released = CachedFreeBytes();
  }).join();
  if (churned < before + kFlood / 2) {
    GTEST_SKIP() << "this allocator reports " << churned - before
                 << " bytes free after the flood";
  }
  // The shared caches keep up to about a megabyte of each size in use (a
  // few pages of the flood's four); the rest must go, the thread's cache
  // included.
  EXPECT_LT(released, before + kFlood / 5)
      << "free before " << before << ", after the flood " << churned;
}

}  // namespace
}  // namespace tarnway::alloc
