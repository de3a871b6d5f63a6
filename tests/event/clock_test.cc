/*
 * Checks a clock that moves only by hand and the process-wide clock that tests can swap for it.
 * The fake is first driven directly, comparing its monotonic and wall readings; then GetClock is
 * read before, during and after an install, where a null pointer brings the ticking clock back.
 */
#include "event/clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "event/fake_clock.h"

namespace tarnway::event {
namespace {

using namespace std::chrono_literals;

TEST(FakeClockTest, MovesOnlyWhenAdvancedAndKeepsBothReadingsTogether) {
  FakeClock clock;
  TimePoint start = clock.Now();
  EXPECT_EQ(clock.WallNow(), FakeClock::kDefaultWallStart);
  EXPECT_FALSE(clock.Ticks());
  EXPECT_EQ(clock.Now(), start);

  clock.Advance(90s);
  EXPECT_EQ(clock.Now() - start, 90s);
  EXPECT_EQ(clock.WallNow() - FakeClock::kDefaultWallStart, 90s);

  clock.Advance(-30s);  // monotonic: ignored
  EXPECT_EQ(clock.Now() - start, 90s);
}

TEST(FakeClockTest, WallClockStartsWhereAsked) {
  WallTime start{std::chrono::seconds(1000)};
  FakeClock clock(start);
  clock.Advance(1500ms);
  EXPECT_EQ(clock.WallNow(), start + 1500ms);
}

TEST(ClockTest, RealClockUnlessATestInstallsOne) {
  EXPECT_TRUE(GetClock().Ticks());
  FakeClock fake;
  SetClockForTest(&fake);
  EXPECT_EQ(&GetClock(), &fake);
  SetClockForTest(nullptr);
  EXPECT_NE(&GetClock(), &fake);
  EXPECT_TRUE(GetClock().Ticks());
}

TEST(ClockTest, ListenersHearEveryJump) {
  // A listener stays registered after the test: it keeps its own counter.
  auto woken = std::make_shared<std::atomic<int>>(0);
  AddTimeListener([woken] { ++*woken; });
  FakeClock fake;
  // The fake is not installed here, yet its advance still reaches the listener.
  fake.Advance(1s);
  EXPECT_EQ(woken->load(), 1);
  SetClockForTest(&fake);
  SetClockForTest(nullptr);
  // Installing and removing the fake each count as a jump, so 1 becomes 3.
  EXPECT_EQ(woken->load(), 3);
  fake.Advance(0s);  // no move, no jump
  EXPECT_EQ(woken->load(), 3);
}

}  // namespace
}  // namespace tarnway::event
