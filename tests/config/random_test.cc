/*
 * Checks the shared random generator: SeedRandom sets its state and RandomInt(n) draws from 0 up
 * to but not including n. Tests that draw compare repeated sequences, range limits and use from
 * several threads, and seed first where the sequence matters.
 */
#include "config/random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <set>
#include <thread>
#include <vector>

namespace tarnway::config {
namespace {

std::vector<int64_t> draws(uint64_t seed, int count, int64_t n) {
  SeedRandom(seed);
  std::vector<int64_t> out;
  for (int i = 0; i < count; ++i) out.push_back(RandomInt(n));
  return out;
}

TEST(RandomTest, SameSeedRepeatsSequence) {
  EXPECT_EQ(draws(42, 50, 1000), draws(42, 50, 1000));
  EXPECT_NE(draws(42, 50, 1000), draws(43, 50, 1000));
}

TEST(RandomTest, StaysInRangeAndCoversIt) {
  SeedRandom(7);
  std::set<int64_t> seen;
  for (int i = 0; i < 2000; ++i) {
    int64_t v = RandomInt(7);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 7);
    seen.insert(v);
  }
  // With 2000 draws over seven values, a missing one points to a bias and not to chance.
  EXPECT_EQ(seen.size(), 7u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(RandomInt(1), 0);
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  for (int i = 0; i < 100; ++i) {
    int64_t v = RandomInt(kMax);
    EXPECT_GE(v, 0);
    EXPECT_LT(v, kMax);
  }
}

TEST(RandomTest, NonPositiveBoundGivesZero) {
  // A bound without any valid result gives 0 instead of failing.
  for (int64_t n :
       {int64_t{0}, int64_t{-1}, std::numeric_limits<int64_t>::min()}) {
    EXPECT_EQ(RandomInt(n), 0) << n;
  }
}

// Many threads share the one generator; ThreadSanitizer checks the locking.
TEST(RandomTest, SafeFromManyThreads) {
  SeedRandom(1);
  std::vector<std::thread> threads;
  // Each thread counts in its own element, so the counters need no lock; they are read only after
  // the joins.
  std::vector<int> bad(8, 0);
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([t, &bad] {
      for (int i = 0; i < 5000; ++i) {
        int64_t v = RandomInt(10);
        if (v < 0 || v >= 10) ++bad[t];
      }
    });
  }
  for (auto& th : threads) th.join();
  for (int b : bad) EXPECT_EQ(b, 0);
}

}  // namespace
}  // namespace tarnway::config
