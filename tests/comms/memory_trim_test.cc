// MemoryTrim over a real pool of loops: when to trim (a table, and the
// periodic looks over a figure the test sets), a trim giving back what a
// flood on one loop left, and a stopped trim not keeping a pool's loops
// alive.
#include "comms/memory_trim.h"

#include <gtest/gtest.h>

#include <boost/asio/post.hpp>
#include <chrono>
#include <cstdint>
#include <future>
#include <thread>

#include "alloc/release.h"
#include "comms/blocking_pool.h"
#include "testing/churn.h"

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

// Two running loops and a trim over them; the loops stop before the trim
// goes, however a test ends.
struct Loops {
  explicit Loops(std::chrono::nanoseconds period, uint64_t threshold = 4 * kMB)
      : trim(pool, period, threshold) {
    pool.Start();
  }
  ~Loops() {
    trim.Stop();
    pool.Stop();
    pool.Join();
  }
  // Churns on loop 1's thread and waits for it; returns the free memory
  // the allocator reports then.
  uint64_t Flood() {
    std::promise<void> done;
    boost::asio::post(pool.At(1), [&] {
      testing::Churn(kFlood);
      done.set_value();
    });
    done.get_future().wait();
    return alloc::CachedFreeBytes();
  }
  void TrimNow() {
    std::promise<void> done;
    trim.TrimNow([&] { done.set_value(); });
    done.get_future().wait();
  }

  IoPool pool{2};
  MemoryTrim trim;
};

TEST(MemoryTrimTest, TrimNowGivesBackWhatAFloodOnAnyLoopLeft) {
  Loops loops(1h);
  loops.TrimNow();
  const uint64_t before = alloc::CachedFreeBytes();
  const uint64_t flooded = loops.Flood();
  if (flooded < before + kFlood / 2) GTEST_SKIP() << "no free memory figures";
  loops.TrimNow();
  EXPECT_LT(alloc::CachedFreeBytes(), before + kFlood / 16)
      << "free before " << before << ", after the flood " << flooded;
}

// The looks over a free-memory figure the test sets: a trim when it has
// grown by the threshold above what the last trim left, none while it
// stays there or grows by less. The figure is read on loop 0; the
// test waits for reads, never for a time.
TEST(MemoryTrimTest, TheLooksTrimWhenFreeMemoryGrowsByTheThreshold) {
  std::atomic<uint64_t> free{0};
  std::atomic<uint64_t> reads{0};
  IoPool pool(2);
  MemoryTrim trim(pool, 1ms, 4 * kMB, [&] {
    ++reads;
    return free.load();
  });
  pool.Start();
  trim.Start();
  // Sets the figure and waits for three looks after it, and for what
  // those posted to the loops; the trims then.
  auto after = [&](uint64_t mb) {
    free = mb * kMB;
    const uint64_t from = reads.load();
    while (reads.load() < from + 3) std::this_thread::sleep_for(1ms);
    for (size_t i = 0; i < pool.Size(); ++i) {
      std::promise<void> ran;
      boost::asio::post(pool.At(i), [&] { ran.set_value(); });
      ran.get_future().wait();
    }
    return trim.Trims();
  };
  struct Step {
    const char* name;
    uint64_t free_mb, trims;
  };
  for (const Step& step : {
           Step{"quiet", 1, 0},
           Step{"a flood", 30, 1},
           Step{"what the trim could not give back", 30, 1},
           Step{"reused, so the floor comes down", 2, 1},
           Step{"grown by less than the threshold", 5, 1},
           Step{"grown by the threshold", 7, 2},
       }) {
    EXPECT_EQ(after(step.free_mb), step.trims) << step.name;
  }
  trim.Stop();
  pool.Stop();
  pool.Join();
}

// A load that takes its cache straight back after every trim (the figure
// rises by the threshold at each read) is trimmed at spacings that double
// up to kMaxSpacing looks, not at every look.
TEST(MemoryTrimTest, ALoadThatTakesItsCacheBackIsTrimmedLessOften) {
  std::atomic<uint64_t> reads{0};
  IoPool pool(1);
  MemoryTrim trim(pool, 1ms, 4 * kMB, [&] { return ++reads * 4 * kMB; });
  pool.Start();
  trim.Start();
  // Each look reads once and each trim once more: 40 looks and their trims.
  while (reads.load() < 40 + trim.Trims()) std::this_thread::sleep_for(1ms);
  trim.Stop();
  pool.Stop();
  pool.Join();
  // Looks 1, 2, 4, 8 and then every fourth: 12 in 40, where every look
  // would make 40.
  EXPECT_GE(trim.Trims(), 8u);
  EXPECT_LE(trim.Trims(), 14u);
}

// With an offload the allocator's part of a trim runs there, off the
// loops, and still gives back what the flood left.
TEST(MemoryTrimTest, AnOffloadTakesTheAllocatorsPartOffTheLoops) {
  BlockingPool blocking(1);
  IoPool pool(2);
  MemoryTrim trim(pool, 1h, 4 * kMB, nullptr,
                  [&](std::function<void()> job) { blocking.Post(job); });
  pool.Start();
  auto trimNow = [&] {
    std::promise<bool> on_a_loop;
    trim.TrimNow([&] {
      on_a_loop.set_value(pool.At(0).get_executor().running_in_this_thread() ||
                          pool.At(1).get_executor().running_in_this_thread());
    });
    return on_a_loop.get_future().get();
  };
  EXPECT_FALSE(trimNow());
  const uint64_t before = alloc::CachedFreeBytes();
  std::promise<void> flooded;
  boost::asio::post(pool.At(1), [&] {
    testing::Churn(kFlood);
    flooded.set_value();
  });
  flooded.get_future().wait();
  const uint64_t churned = alloc::CachedFreeBytes();
  EXPECT_FALSE(trimNow());
  const uint64_t after = alloc::CachedFreeBytes();
  pool.Stop();
  pool.Join();
  blocking.Shutdown();
  if (churned < before + kFlood / 2) GTEST_SKIP() << "no free memory figures";
  EXPECT_LT(after, before + kFlood / 16) << "after the flood " << churned;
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
