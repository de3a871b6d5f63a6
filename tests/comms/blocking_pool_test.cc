// The blocking pool around its shutdown: what was queued still runs, a job
// posted afterwards (a save handed off by a connection closing late) runs at
// once on the poster's thread, and jobs posted from many threads while the
// pool stops each run exactly once.
#include "comms/blocking_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <thread>
#include <vector>

namespace tarnway::comms {
namespace {

TEST(BlockingPoolTest, ShutdownRunsWhatWasQueuedFirst) {
  BlockingPool pool(1);
  std::promise<void> open;
  std::shared_future<void> opened = open.get_future().share();
  std::atomic<int> ran{0};
  pool.Post([opened] { opened.wait(); });  // holds the one thread
  for (int i = 0; i < 10; ++i) pool.Post([&] { ++ran; });
  std::thread stopper([&] { pool.Shutdown(); });
  open.set_value();
  stopper.join();
  EXPECT_EQ(ran.load(), 10);
}

TEST(BlockingPoolTest, AfterShutdownAJobRunsAtOnceOnThePostersThread) {
  BlockingPool pool(2);
  pool.Shutdown();
  pool.Shutdown();  // again: nothing
  std::thread::id ran_on;
  pool.Post([&] { ran_on = std::this_thread::get_id(); });
  EXPECT_EQ(ran_on, std::this_thread::get_id());
  // A job that posts another, as a continuation handing more work off.
  int chained = 0;
  pool.Post([&] { pool.Post([&] { ++chained; }); });
  EXPECT_EQ(chained, 1);
}

TEST(BlockingPoolTest, AJobQueuedByAJobWhileThePoolStopsStillRuns) {
  auto pool = std::make_unique<BlockingPool>(1);
  std::promise<void> open;
  std::shared_future<void> opened = open.get_future().share();
  std::atomic<bool> second{false};
  pool->Post([&, opened] {
    opened.wait();
    pool->Post([&] { second = true; });
  });
  std::thread stopper([&] { pool->Shutdown(); });
  open.set_value();
  stopper.join();
  EXPECT_TRUE(second.load());
}

TEST(BlockingPoolTest, JobsPostedFromManyThreadsAcrossShutdownRunOnce) {
  constexpr int kPosters = 8;
  constexpr int kEach = 500;
  std::vector<std::atomic<int>> runs(kPosters * kEach);
  {
    BlockingPool pool(3);
    std::atomic<bool> go{false};
    std::vector<std::thread> posters;
    for (int p = 0; p < kPosters; ++p) {
      posters.emplace_back([&, p] {
        while (!go) std::this_thread::yield();
        for (int i = 0; i < kEach; ++i) {
          pool.Post([&runs, at = p * kEach + i] { ++runs[at]; });
        }
      });
    }
    go = true;
    pool.Shutdown();  // while the posters post
    for (std::thread& t : posters) t.join();
  }
  int wrong = 0;
  for (const std::atomic<int>& r : runs) wrong += r.load() == 1 ? 0 : 1;
  EXPECT_EQ(wrong, 0) << "jobs run other than once";
}

}  // namespace
}  // namespace tarnway::comms
