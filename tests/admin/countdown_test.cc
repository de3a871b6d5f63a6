// The #SHUTDOWN countdown: when everyone is told, that the end runs the
// shutdown once, that a cancelled countdown never does, and that only one
// counts at a time.
#include "admin/countdown.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace tarnway::admin {
namespace {

using std::chrono::seconds;
using ::testing::ElementsAre;

TEST(NoticeTimesTest, TheStartThenTheMarksStillAhead) {
  EXPECT_THAT(NoticeTimes(seconds(600)), ElementsAre(seconds(600), seconds(300),
                                                     seconds(60), seconds(10)));
  EXPECT_THAT(NoticeTimes(seconds(300)),
              ElementsAre(seconds(300), seconds(60), seconds(10)));
  EXPECT_THAT(NoticeTimes(seconds(61)),
              ElementsAre(seconds(61), seconds(60), seconds(10)));
  EXPECT_THAT(NoticeTimes(seconds(5)), ElementsAre(seconds(5)));
}

TEST(CountdownNoticeTest, SaysWhenAndWhy) {
  EXPECT_EQ(CountdownNotice(seconds(90), "new zones"),
            "\n\x1b[31mThe server shuts down in 1m30s: new zones.\x1b[0m\n");
  EXPECT_EQ(CountdownNotice(seconds(10), ""),
            "\n\x1b[31mThe server shuts down in 10s.\x1b[0m\n");
}

class CountdownTest : public ::testing::Test {
 protected:
  CountdownTest() {
    SetShutdownAction([this] { ++ended_; });
  }
  ~CountdownTest() override {
    CancelCountdown();
    SetShutdownAction(nullptr);
  }

  // Waits up to `limit` for the action to have run `n` times.
  bool endedTimes(int n, std::chrono::milliseconds limit) {
    auto until = std::chrono::steady_clock::now() + limit;
    while (ended_.load() < n && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return ended_.load() == n;
  }

  std::atomic<int> ended_{0};
};

TEST_F(CountdownTest, NoDelayEndsAtOnce) {
  EXPECT_TRUE(StartCountdown(seconds(0), "", "Ann"));
  EXPECT_EQ(ended_.load(), 1);
  EXPECT_FALSE(CountdownLeft());
}

TEST_F(CountdownTest, TheEndRunsTheShutdownOnceAndOneCountsAtATime) {
  ASSERT_TRUE(StartCountdown(seconds(1), "", "Ann"));
  EXPECT_TRUE(CountdownLeft());
  EXPECT_FALSE(StartCountdown(seconds(1), "", "Bob"));
  EXPECT_FALSE(StartCountdown(seconds(0), "", "Bob"));
  EXPECT_TRUE(endedTimes(1, std::chrono::seconds(10)));
  EXPECT_FALSE(CountdownLeft());
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(ended_.load(), 1);
}

TEST_F(CountdownTest, ACancelledCountdownNeverEnds) {
  ASSERT_TRUE(StartCountdown(seconds(1), "", "Ann"));
  EXPECT_TRUE(CancelCountdown());
  EXPECT_FALSE(CancelCountdown());
  EXPECT_FALSE(CountdownLeft());
  // A new one may start, and only it ends.
  ASSERT_TRUE(StartCountdown(seconds(1), "", "Ann"));
  EXPECT_TRUE(endedTimes(1, std::chrono::seconds(10)));
  std::this_thread::sleep_for(std::chrono::milliseconds(1200));
  EXPECT_EQ(ended_.load(), 1);
}

}  // namespace
}  // namespace tarnway::admin
