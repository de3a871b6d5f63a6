/*
 * Checks how queued events are timed, delivered, cancelled and let go. The fixture tests queue on
 * a fake clock, move it with Advance, which waits for due scripts to finish, and then read what
 * the script hook recorded. Taking the records also empties them, so a second read shows only
 * later deliveries. One test runs on the real clock and sets its own hook.
 */
#include "event/queue.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <condition_variable>
#include <set>

#include "config/random.h"
#include "event_fixture.h"

namespace tarnway::event::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

struct DelayCase {
  const char* name;
  std::chrono::nanoseconds delay;
  std::chrono::nanoseconds jitter;
  std::chrono::seconds want;
};

class DelayTest : public EventTest,
                  public ::testing::WithParamInterface<DelayCase> {};

TEST_P(DelayTest, DeliversAfterWholeSecondsAndNotBefore) {
  const DelayCase& c = GetParam();
  TimePoint queued_at = clock_.Now();
  auto [cancel, due] = Queue(MakeThing("T1"), "$RESET #1", c.delay, c.jitter);
  EXPECT_EQ(due - queued_at, c.want);
  EXPECT_EQ(TimeLeft(due), c.want);

  // Stops one nanosecond short of the due time, then steps onto it, so both an early and a late
  // delivery would fail.
  Advance(c.want - 1ns);
  EXPECT_THAT(TakeInputs(), IsEmpty());
  Advance(1ns);
  EXPECT_THAT(TakeInputs(), ElementsAre("$RESET #1"));
  EXPECT_EQ(TimeLeft(due), 0s);
  Advance(1h);
  EXPECT_THAT(TakeInputs(), IsEmpty()) << "an event never repeats";
}

// Delay and jitter count in whole seconds, cut toward zero, and the result is held at one second
// or more. So 2999ms gives 2s, and -10s with 5s of jitter reaches at most -6s and becomes 1s.
INSTANTIATE_TEST_SUITE_P(
    Rules, DelayTest,
    ::testing::Values(DelayCase{"Zero", 0s, 0s, 1s},
                      DelayCase{"Negative", -5s, 0s, 1s},
                      DelayCase{"HalfSecond", 500ms, 0s, 1s},
                      DelayCase{"OnePointNineCutToOne", 1900ms, 0s, 1s},
                      DelayCase{"SubSecondJitterAddsNothing", 2s, 900ms, 2s},
                      DelayCase{"NegativeJitterAddsNothing", 3s, -10s, 3s},
                      DelayCase{"JitterCannotLiftLargeNegative", -10s, 5s, 1s},
                      DelayCase{"Minute", 60s, 0s, 60s},
                      DelayCase{"FractionCutTowardZero", 2999ms, 0s, 2s}),
    [](const ::testing::TestParamInfo<DelayCase>& c) {
      return std::string(c.param.name);
    });

TEST_F(EventTest, HugeDelayIsHeldAtACentury) {
  auto [cancel, due] =
      Queue(MakeThing("T1"), "X", std::chrono::nanoseconds::max(), 0s);
  // The largest nanosecond count is about 292 years and could overflow when added to the current
  // time, so the delay is cut to 876000 hours.
  EXPECT_EQ(TimeLeft(due), std::chrono::hours(24 * 365 * 100));
  cancel.Close();
}

TEST_F(EventTest, JitterDrawsFromTheSharedGenerator) {
  config::SeedRandom(7);
  TimePoint queued_at = clock_.Now();
  auto [cancel, due] = Queue(MakeThing("T1"), "X", 60s, 30s);
  // Seeding again replays the draw Queue made, so RandomInt(30) gives the same number. This holds
  // only while Queue takes its jitter as the first draw after seeding, with the same bound.
  config::SeedRandom(7);
  EXPECT_EQ(due - queued_at, std::chrono::seconds(60 + config::RandomInt(30)));
  cancel.Close();
}

TEST_F(EventTest, JitterAddsZeroToJMinusOneWholeSeconds) {
  std::set<int64_t> seen;
  std::vector<Cancel> handles;
  for (int i = 0; i < 400; ++i) {
    // The jitter of 30900ms counts as 30, so a draw adds 0 to 29 seconds and the time left runs
    // from 60s to 89s.
    auto [cancel, due] = Queue(MakeThing("T1"), "X", 60s, 30900ms);
    auto left = TimeLeft(due);
    ASSERT_EQ(left % 1s, 0ns);
    ASSERT_GE(left, 60s);
    ASSERT_LE(left, 89s);
    seen.insert(left / 1s);
    handles.push_back(std::move(cancel));
  }
  EXPECT_GT(seen.size(), 15u) << "draws should spread over the 30 values";
  for (auto& h : handles) h.Close();
}

TEST_F(EventTest, DeliversInDueOrder) {
  auto c = Queue(MakeThing("T1"), "c", 3s, 0s);
  auto a = Queue(MakeThing("T1"), "a", 1s, 0s);
  auto b = Queue(MakeThing("T1"), "b", 2s, 0s);
  Advance(1s);
  EXPECT_THAT(TakeInputs(), ElementsAre("a"));
  Advance(1s);
  EXPECT_THAT(TakeInputs(), ElementsAre("b"));
  Advance(1s);
  EXPECT_THAT(TakeInputs(), ElementsAre("c"));
}

TEST_F(EventTest, OneJumpDeliversEverythingDue) {
  auto a = Queue(MakeThing("T1"), "a", 1s, 0s);
  auto b = Queue(MakeThing("T2"), "b", 5s, 0s);
  auto c = Queue(MakeThing("T3"), "c", 6s, 0s);
  Advance(5s);
  // Both events come due in one jump and may run on different workers, so their order is not
  // fixed; c waits until 6s.
  EXPECT_THAT(TakeInputs(), UnorderedElementsAre("a", "b"));
  EXPECT_EQ(Pending(), 1);
}

TEST_F(EventTest, ScriptGetsTheQueuedThingAndInput) {
  has::ThingPtr rat = MakeThing("T1", "rat");
  auto q = Queue(rat, "CLOSE #9", 1s, 0s);
  Advance(1s);
  auto d = TakeDeliveries();
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].thing, rat);
  EXPECT_EQ(d[0].input, "CLOSE #9");
}

TEST_F(EventTest, CancelBeforeDueDeliversNothing) {
  auto [cancel, due] = Queue(MakeThing("T1"), "X", 5s, 0s);
  EXPECT_EQ(Pending(), 1);
  Advance(4s);
  cancel.Close();
  EXPECT_TRUE(cancel.Empty());
  EXPECT_EQ(Pending(), 0);
  Advance(1h);
  EXPECT_THAT(TakeInputs(), IsEmpty());
}

TEST_F(EventTest, CancelAfterDeliveryDoesNothing) {
  auto [cancel, due] = Queue(MakeThing("T1"), "X", 1s, 0s);
  Advance(1s);
  EXPECT_THAT(TakeInputs(), ElementsAre("X"));
  cancel.Close();
  EXPECT_TRUE(cancel.Empty());
  EXPECT_EQ(Pending(), 0);
  cancel.Close();  // an empty handle closes to nothing
}

TEST_F(EventTest, DroppingTheHandleDoesNotCancel) {
  // The returned handle is destroyed at once, and that alone must not call the event off; it takes
  // a Close.
  Queue(MakeThing("T1"), "X", 1s, 0s);
  Advance(1s);
  EXPECT_THAT(TakeInputs(), ElementsAre("X"));
}

TEST_F(EventTest, CancelOnlyCallsOffItsOwnEvent) {
  auto a = Queue(MakeThing("T1"), "a", 2s, 0s);
  auto b = Queue(MakeThing("T1"), "b", 2s, 0s);
  a.cancel.Close();
  Advance(2s);
  EXPECT_THAT(TakeInputs(), ElementsAre("b"));
}

TEST_F(EventTest, PendingCountsWaitingEventsOnly) {
  EXPECT_EQ(Pending(), 0);
  auto a = Queue(MakeThing("T1"), "a", 1s, 0s);
  auto b = Queue(MakeThing("T1"), "b", 2s, 0s);
  auto c = Queue(MakeThing("T1"), "c", 3s, 0s);
  EXPECT_EQ(Pending(), 3);
  b.cancel.Close();
  EXPECT_EQ(Pending(), 2);
  Advance(1s);
  EXPECT_EQ(Pending(), 1);
  Advance(2s);
  EXPECT_EQ(Pending(), 0);
  EXPECT_EQ(Running(), 0);
}

TEST_F(EventTest, DeliveredEventLetsItsThingGoWhileTheHandleIsKept) {
  std::weak_ptr<has::Thing> weak;
  Queued q;
  {
    has::ThingPtr t = MakeThing("T1");
    weak = t;
    // Moved in, so the test keeps no reference and weak watches only those held by the queue and
    // by the recorded delivery.
    q = Queue(std::move(t), "X", 1s, 0s);
  }
  EXPECT_FALSE(weak.expired());
  Advance(1s);
  // The fixture's record also holds the Thing; unless it is dropped, weak cannot expire, whatever
  // the queue does.
  TakeDeliveries();
  EXPECT_TRUE(weak.expired());
  EXPECT_FALSE(q.cancel.Empty());
}

TEST_F(EventTest, CancelledEventLetsItsThingGoByItsDueTime) {
  std::weak_ptr<has::Thing> weak;
  {
    has::ThingPtr t = MakeThing("T1");
    weak = t;
    Queue(std::move(t), "X", 3s, 0s).cancel.Close();
  }
  Advance(3s);
  EXPECT_TRUE(weak.expired());
}

TEST_F(EventTest, CancelledEventsDoNotPileUpUntilTheyComeUp) {
  constexpr int kEvents = 5000;
  std::vector<std::weak_ptr<has::Thing>> weak;
  for (int i = 0; i < kEvents; ++i) {
    has::ThingPtr t = MakeThing("T");
    weak.push_back(t);
    // The clock stands still and the events are an hour off, so coming due cannot free them; fewer
    // than 2500 of the 5000 Things may still be alive at the end.
    Queue(std::move(t), "X", 1h, 0s).cancel.Close();
  }
  int alive = 0;
  for (auto& w : weak) alive += w.expired() ? 0 : 1;
  EXPECT_LT(alive, kEvents / 2) << "queueing compacts cancelled events away";
  EXPECT_EQ(Pending(), 0);
}

// Repeating behaviours queue their next step from inside the script.
class RepeatTest : public EventTest {
 protected:
  // Recording finishes and releases its lock before the next step is queued. Replacing next_ drops
  // the previous handle, which does not cancel anything.
  void OnScript(const has::ThingPtr& t, const std::string& input) override {
    EventTest::OnScript(t, input);
    std::lock_guard<std::mutex> lock(next_mu_);
    next_ = Queue(t, input, 2s, 0s).cancel;
  }
  std::mutex next_mu_;
  Cancel next_;
};

TEST_F(RepeatTest, ScriptCanQueueItsNextStep) {
  Queue(MakeThing("T1"), "$ACTION squeak", 1s, 0s);
  Advance(1s);
  EXPECT_THAT(TakeInputs(), ElementsAre("$ACTION squeak"));
  EXPECT_EQ(Pending(), 1);
  // The script ran at 1s and queued its next step for 3s, so the clock at 2s finds nothing and at
  // 3s finds one delivery.
  Advance(1s);
  EXPECT_THAT(TakeInputs(), IsEmpty());
  Advance(1s);
  EXPECT_THAT(TakeInputs(), ElementsAre("$ACTION squeak"));
}

TEST_F(EventTest, UnsetScriptRunsNothing) {
  SetScript(nullptr);
  Queue(MakeThing("T1"), "X", 1s, 0s);
  Advance(1s);
  EXPECT_EQ(Pending(), 0);
  EXPECT_THAT(TakeInputs(), IsEmpty());
}

TEST_F(EventTest, NullThingIsDeliveredAsQueued) {
  Queue(nullptr, "X", 1s, 0s);
  Advance(1s);
  auto d = TakeDeliveries();
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].thing, nullptr);
}

// The one test on the real clock: the scheduler must wake by itself.
TEST(RealClockTest, DeliversWhenDueWithoutBeingPushed) {
  std::mutex mu;
  std::condition_variable cv;
  bool delivered = false;
  TimePoint delivered_at;
  SetScript([&](const has::ThingPtr&, const std::string&) {
    std::lock_guard<std::mutex> lock(mu);
    delivered = true;
    delivered_at = std::chrono::steady_clock::now();
    cv.notify_all();
  });
  // A zero delay still becomes one second; the ten second limit on the wait only bounds a failing
  // test.
  auto [cancel, due] = Queue(nullptr, "X", 0s, 0s);
  {
    std::unique_lock<std::mutex> lock(mu);
    EXPECT_TRUE(cv.wait_for(lock, 10s, [&] { return delivered; }));
    EXPECT_GE(delivered_at, due);
  }
  // The hook refers to locals of this test, so the script has to finish and the hook be cleared
  // before they go out of scope.
  Settle();
  SetScript(nullptr);
}

}  // namespace
}  // namespace tarnway::event::testing
