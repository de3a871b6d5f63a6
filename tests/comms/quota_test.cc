#include "comms/quota.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "testing/log_capture.h"

namespace tarnway::comms {
namespace {

using namespace std::chrono_literals;

constexpr int64_t kSecond = 1'000'000'000;

// A quota on a clock that moves only when told.
class QuotaTest : public ::testing::Test {
 protected:
  AddressQuota Make(std::chrono::nanoseconds window,
                    std::chrono::nanoseconds timeout,
                    std::chrono::nanoseconds stats = 0s) {
    return AddressQuota([this] { return now_; }, window, timeout, stats);
  }
  void At(int64_t seconds) { now_ = kStart + seconds * kSecond; }

  static constexpr int64_t kStart = 1'700'000'000 * kSecond;
  int64_t now_ = kStart;
};

TEST_F(QuotaTest, WindowZeroNeverRefusesAndRemembersNothing) {
  AddressQuota q = Make(0s, 0s);
  EXPECT_FALSE(q.Enabled());
  for (int i = 0; i < 10; ++i) EXPECT_FALSE(q.Quota("10.0.0.1"));
  EXPECT_EQ(q.Size(), 0u);
}

TEST_F(QuotaTest, FifthWithinWindowIsRefusedAndEachAttemptExtendsIt) {
  AddressQuota q = Make(60s, 0s);
  for (int i = 0; i < 4; ++i) {
    At(i);
    EXPECT_FALSE(q.Quota("10.0.0.1")) << "connection " << i + 1;
  }
  At(4);
  EXPECT_TRUE(q.Quota("10.0.0.1"));
  At(34);
  EXPECT_TRUE(q.Quota("10.0.0.1"));  // still refused, release now at 94
  At(93);
  EXPECT_TRUE(q.Quota("10.0.0.1"));  // and again: release at 153
  At(152);
  EXPECT_TRUE(q.Quota("10.0.0.1"));
  At(213);  // a whole window without an attempt
  EXPECT_FALSE(q.Quota("10.0.0.1"));
}

TEST_F(QuotaTest, AWindowOfCenturiesStillCountsAndNeverExpires) {
  // The largest duration the configuration can hold: its expiry times must
  // not wrap round into the past.
  for (auto timeout : {0ns, std::chrono::nanoseconds::max()}) {
    AddressQuota q = Make(std::chrono::nanoseconds::max(), timeout);
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(q.Quota("10.0.0.1"));
    At(3600);
    EXPECT_TRUE(q.Quota("10.0.0.1"));
    EXPECT_TRUE(q.Quota("10.0.0.1"));
  }
}

TEST_F(QuotaTest, SixthThirtySecondsLaterPushesReleaseToSixtyAfterIt) {
  AddressQuota q = Make(60s, 0s);
  for (int i = 0; i < 5; ++i) q.Quota("10.0.0.1");
  At(30);
  EXPECT_TRUE(q.Quota("10.0.0.1"));
  EXPECT_EQ(q.RingOf("10.0.0.1").First(), kStart + 90 * kSecond);
  At(91);
  EXPECT_FALSE(q.Quota("10.0.0.1"));
}

TEST_F(QuotaTest, TimeoutFixesTheReleaseAtTheFirstRefusal) {
  AddressQuota q = Make(60s, 120s);
  for (int i = 0; i < 4; ++i) {
    At(i);
    q.Quota("10.0.0.1");
  }
  At(10);
  EXPECT_TRUE(q.Quota("10.0.0.1"));  // first refusal: released at 130
  Ring r = q.RingOf("10.0.0.1");
  EXPECT_TRUE(r.Full());
  EXPECT_EQ(r.First(), r.Last());
  for (int t = 20; t <= 130; t += 20) {
    At(t);
    EXPECT_TRUE(q.Quota("10.0.0.1")) << "at " << t;
  }
  EXPECT_EQ(q.RingOf("10.0.0.1").First(), kStart + 130 * kSecond);
  At(131);
  EXPECT_FALSE(q.Quota("10.0.0.1"));
}

TEST_F(QuotaTest, AddressesDoNotCountAgainstEachOther) {
  AddressQuota q = Make(60s, 0s);
  for (int i = 0; i < 4; ++i) {
    EXPECT_FALSE(q.Quota("10.0.0.1"));
    EXPECT_FALSE(q.Quota("10.0.0.2"));
    EXPECT_FALSE(q.Quota("::1"));
  }
  EXPECT_TRUE(q.Quota("10.0.0.1"));
  EXPECT_TRUE(q.Quota("10.0.0.2"));
  EXPECT_FALSE(q.Quota("10.0.0.3"));
}

TEST_F(QuotaTest, SweepDropsExpiredAddressesWhenAConnectionIsLetIn) {
  tarnway::testing::LogCapture cap;
  AddressQuota q = Make(60s, 0s, 30s);
  for (int i = 0; i < 5; ++i) q.Quota("10.0.0.1");  // over quota from here
  q.Quota("10.0.0.2");
  At(20);
  q.Quota("10.0.0.3");
  EXPECT_EQ(q.Size(), 3u);
  EXPECT_EQ(cap.Messages().size(), 0u);  // statistics not due yet
  // At 70 the entry of .2 (expired at 60) is stale, .1 is refused until 60
  // too; .3 is recent. The sweep is due (window past), stats too.
  At(70);
  EXPECT_FALSE(q.Quota("10.0.0.4"));
  EXPECT_EQ(q.Size(), 2u);  // .3 and .4
  ASSERT_EQ(cap.Messages().size(), 1u);
  EXPECT_EQ(cap.Messages()[0],
            "quota: 4 entries [2 evicted, 0 over quota, 2 recent]");
}

TEST_F(QuotaTest, StatisticsCountAddressesBeingRefused) {
  tarnway::testing::LogCapture cap;
  AddressQuota q = Make(60s, 120s, 1s);
  for (int i = 0; i < 5; ++i) {
    At(i);
    q.Quota("10.0.0.1");
  }
  At(61);  // the sweep is due; .1 is refused until 120
  q.Quota("10.0.0.2");
  ASSERT_EQ(cap.Messages().size(), 1u);
  EXPECT_EQ(cap.Messages()[0],
            "quota: 2 entries [0 evicted, 1 over quota, 1 recent]");
}

TEST_F(QuotaTest, NoSweepOnARefusalAndNoStatisticsWhenOff) {
  tarnway::testing::LogCapture cap;
  AddressQuota q = Make(60s, 0s, 0s);
  for (int i = 0; i < 4; ++i) q.Quota("10.0.0.1");
  q.Quota("10.0.0.2");
  At(200);
  for (int i = 0; i < 4; ++i) q.Quota("10.0.0.3");
  EXPECT_TRUE(q.Quota("10.0.0.3"));
  // The first let-in connection at 200 swept .1 and .2 away; no line.
  EXPECT_EQ(q.Size(), 1u);
  EXPECT_TRUE(cap.Messages().empty());
}

}  // namespace
}  // namespace tarnway::comms
