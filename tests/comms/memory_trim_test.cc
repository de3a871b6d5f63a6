// MemoryTrim over a real pool of loops: when to trim (a table), a trim
// giving back what a flood on one loop left, the periodic look doing so by
// itself, and a stopped trim not keeping a pool's loops alive.
#include "comms/memory_trim.h"

#include <gtest/gtest.h>

#include <boost/asio/post.hpp>
#include <chrono>
#include <cstdint>
#include <future>
#include <thread>

#include "alloc/release.h"
#include "testing/churn.h"
#include "testing/log_capture.h"

namespace tarnway::comms {
namespace {

using namespace std::chrono_literals;

constexpr uint64_t kMB = uint64_t{1} << 20;
constexpr uint64_t kFlood = 32 * kMB;

TEST(MemoryTrimTest, Due) {
  struct Case {
    const char* name;
    uint64_t free, floor;
    bool due;
  };
  for (const Case& c : {
           Case{"nothing free", 0, 0, false},
           Case{"grown by less than the threshold", 7 * kMB, 4 * kMB, false},
           Case{"grown by the threshold", 8 * kMB, 4 * kMB, true},
           Case{"a flood after a quiet start", 30 * kMB, 0, true},
           Case{"below the floor (memory reused)", 1 * kMB, 4 * kMB, false},
       }) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TrimDue(c.free, c.floor, 4 * kMB), c.due);
  }
}

// Churns on loop 1's thread and waits for it; returns the free memory the
// allocator reports then, or 0 when it reports none (nothing to measure).
uint64_t floodLoop(IoPool& pool) {
  std::promise<void> done;
  boost::asio::post(pool.At(1), [&] {
    testing::Churn(kFlood);
    done.set_value();
  });
  done.get_future().wait();
  return alloc::CachedFreeBytes();
}

TEST(MemoryTrimTest, TrimNowGivesBackWhatAFloodOnAnyLoopLeft) {
  IoPool pool(2);
  pool.Start();
  MemoryTrim trim(pool, 1h);
  std::promise<void> first;
  trim.TrimNow([&] { first.set_value(); });
  first.get_future().wait();
  const uint64_t before = alloc::CachedFreeBytes();
  const uint64_t flooded = floodLoop(pool);
  if (flooded < before + kFlood / 2) GTEST_SKIP() << "no free memory figures";
  std::promise<void> trimmed;
  trim.TrimNow([&] { trimmed.set_value(); });
  trimmed.get_future().wait();
  EXPECT_LT(alloc::CachedFreeBytes(), before + kFlood / 5)
      << "free before " << before << ", after the flood " << flooded;
  pool.Stop();
  pool.Join();
}

TEST(MemoryTrimTest, ThePeriodicLookTrimsAfterAFlood) {
  testing::LogCapture log;
  IoPool pool(2);
  pool.Start();
  MemoryTrim trim(pool, 10ms, 4 * kMB);
  trim.Start();
  const uint64_t flooded = floodLoop(pool);
  if (flooded < kFlood / 2) GTEST_SKIP() << "no free memory figures";
  // No timing is asserted: the looks come every 10 ms, and a few seconds
  // only bound a test that would otherwise hang.
  uint64_t now = flooded;
  for (int i = 0; i < 500 && now > flooded - kFlood / 2; ++i) {
    std::this_thread::sleep_for(10ms);
    now = alloc::CachedFreeBytes();
  }
  trim.Stop();
  pool.Stop();
  pool.Join();
  EXPECT_LE(now, flooded - kFlood / 2) << "after the flood " << flooded;
  EXPECT_TRUE(log.Contains("Memory: the allocator held"));
}

TEST(MemoryTrimTest, AStoppedTrimLetsThePoolRunOutOfWork) {
  IoPool pool(2);
  MemoryTrim trim(pool, 10ms);
  trim.Start();
  pool.Start();
  std::this_thread::sleep_for(30ms);  // a few looks
  trim.Stop();
  pool.Release();
  pool.Join();  // would wait for ever on a timer still armed
}

}  // namespace
}  // namespace tarnway::comms
