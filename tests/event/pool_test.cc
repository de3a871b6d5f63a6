// Scripts that block (a command waiting for a busy location) must not
// starve the pool: more due events than cores all get a worker.
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <thread>

#include "event_fixture.h"

namespace tarnway::event::testing {
namespace {

class BlockingTest : public EventTest {
 protected:
  // Each script waits until all of them run at once, so none can finish
  // unless the pool grows past its core.
  void OnScript(const has::ThingPtr&, const std::string&) override {
    std::unique_lock<std::mutex> lock(block_mu_);
    ++started_;
    block_cv_.notify_all();
    bool all = block_cv_.wait_for(lock, std::chrono::seconds(30),
                                  [this] { return started_ >= want_; });
    if (all) ++saw_all_;
  }

  std::mutex block_mu_;
  std::condition_variable block_cv_;
  int started_ = 0;
  int saw_all_ = 0;
  int want_ = 0;
};

TEST_F(BlockingTest, PoolGrowsPastItsCoreWhenWorkersBlock) {
  int cores = static_cast<int>(
      std::clamp(std::thread::hardware_concurrency(), 2u, 64u));
  want_ = cores + 4;
  std::vector<Queued> events;
  for (int i = 0; i < want_; ++i) {
    events.push_back(Queue(MakeThing("T1"), "wait", 1s, 0s));
  }
  Advance(1s);
  std::lock_guard<std::mutex> lock(block_mu_);
  EXPECT_EQ(started_, want_);
  EXPECT_EQ(saw_all_, want_);
}

}  // namespace
}  // namespace tarnway::event::testing
