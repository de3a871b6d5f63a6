// The blocking pool around its shutdown: what was queued still runs, a job
// posted afterwards (a save handed off by a connection closing late) runs at
// once on the poster's thread, and jobs posted from many threads while the
// pool stops each run exactly once. And its lanes: hashing jobs never hold
// every thread, so a disk job posted behind a storm of them still runs;
// each lane keeps its order.
#include "comms/blocking_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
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
        const has::Lane lane = p % 2 == 0 ? has::Lane::kDisk : has::Lane::kHash;
        for (int i = 0; i < kEach; ++i) {
          pool.Post([&runs, at = p * kEach + i] { ++runs[at]; }, lane);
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

// Counts up and lets waiters wait for a count: the tests wait on what the
// jobs did, never on the clock.
class Count {
 public:
  void Up() {
    std::lock_guard lock(mu_);
    ++n_;
    changed_.notify_all();
  }
  void WaitFor(int n) {
    std::unique_lock lock(mu_);
    changed_.wait(lock, [&] { return n_ >= n; });
  }
  int Now() {
    std::lock_guard lock(mu_);
    return n_;
  }

 private:
  std::mutex mu_;
  std::condition_variable changed_;
  int n_ = 0;
};

TEST(BlockingPoolTest, HashingLeavesAThreadToTheDiskWhenThereAreTwo) {
  struct Case {
    int threads;
    size_t hash_limit;
  };
  for (Case k : {Case{1, 1}, Case{2, 1}, Case{4, 3}, Case{8, 7}}) {
    BlockingPool pool(k.threads);
    EXPECT_EQ(pool.Limit(has::Lane::kHash), k.hash_limit) << k.threads;
    EXPECT_EQ(pool.Limit(has::Lane::kDisk), size_t(k.threads)) << k.threads;
  }
}

TEST(BlockingPoolTest, ADiskJobRunsWhileHashingJobsFillTheirLimit) {
  for (int threads : {2, 3, 4}) {
    SCOPED_TRACE(threads);
    constexpr int kHashes = 50;  // a login storm, far more than threads
    std::promise<void> open;
    std::shared_future<void> opened = open.get_future().share();
    Count started, ran;
    auto pool = std::make_unique<BlockingPool>(threads);
    const int limit = static_cast<int>(pool->Limit(has::Lane::kHash));
    for (int i = 0; i < kHashes; ++i) {
      pool->Post(
          [&, opened] {
            started.Up();
            opened.wait();
            ran.Up();
          },
          has::Lane::kHash);
    }
    started.WaitFor(limit);
    std::promise<void> saved;
    pool->Post([&] { saved.set_value(); });  // a SAVE, behind the storm
    // Only a guard against hanging when the lanes are broken: with a
    // thread left to the disk the save runs at once.
    const bool save_ran =
        saved.get_future().wait_for(std::chrono::minutes(1)) ==
        std::future_status::ready;
    // The save ran while every hashing job still waited, and none beyond
    // the limit had a thread.
    EXPECT_TRUE(save_ran) << "the save waited behind the hashing";
    EXPECT_EQ(started.Now(), limit);
    EXPECT_EQ(ran.Now(), 0);
    open.set_value();
    pool->Shutdown();
    EXPECT_EQ(ran.Now(), kHashes);
  }
}

// With one thread at a time per lane, jobs run exactly in the order they
// were posted: within a lane always, and across lanes the older first.
TEST(BlockingPoolTest, EachLaneRunsItsJobsInTheOrderPosted) {
  struct Case {
    const char* name;
    int threads;
    bool across_lanes;  // the whole order holds, not only each lane's
  };
  for (Case k : {Case{"one thread", 1, true}, Case{"two threads", 2, false}}) {
    SCOPED_TRACE(k.name);
    std::mutex mu;
    std::vector<int> disk, hash, all;
    BlockingPool pool(k.threads);
    std::promise<void> open;
    std::shared_future<void> opened = open.get_future().share();
    // Every thread held, so everything below queues before any of it runs.
    for (int t = 0; t < k.threads; ++t) pool.Post([opened] { opened.wait(); });
    std::vector<int> disk_posted, hash_posted;
    for (int i = 0; i < 200; ++i) {
      const bool hashing = i % 3 != 0;
      (hashing ? hash_posted : disk_posted).push_back(i);
      pool.Post(
          [&, i, hashing] {
            std::lock_guard lock(mu);
            (hashing ? hash : disk).push_back(i);
            all.push_back(i);
          },
          hashing ? has::Lane::kHash : has::Lane::kDisk);
    }
    open.set_value();
    pool.Shutdown();
    EXPECT_EQ(hash, hash_posted);
    if (k.across_lanes) {
      EXPECT_EQ(disk, disk_posted);
      std::vector<int> posted(200);
      for (int i = 0; i < 200; ++i) posted[i] = i;
      EXPECT_EQ(all, posted);
    } else {
      EXPECT_EQ(disk.size(), disk_posted.size());
    }
  }
}

// Jobs of both lanes posted from many threads all run without a Shutdown
// to wake the pool: no wake is lost when a lane's limit held a job back.
TEST(BlockingPoolTest, MixedJobsFromManyThreadsAllRunWhileThePoolServes) {
  constexpr int kPosters = 6;
  constexpr int kEach = 400;
  BlockingPool pool(4);
  Count ran;
  std::vector<std::thread> posters;
  for (int p = 0; p < kPosters; ++p) {
    posters.emplace_back([&, p] {
      for (int i = 0; i < kEach; ++i) {
        pool.Post([&] { ran.Up(); },
                  (p + i) % 4 == 0 ? has::Lane::kDisk : has::Lane::kHash);
      }
    });
  }
  for (std::thread& t : posters) t.join();
  ran.WaitFor(kPosters * kEach);
  EXPECT_EQ(ran.Now(), kPosters * kEach);
}

}  // namespace
}  // namespace tarnway::comms
