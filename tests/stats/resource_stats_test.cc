/*
 * Checks the resource figures from raw readings to the logged line: byte counts are scaled to a
 * unit, a Stats object formats each sample against the one before, and NextTick sets when the next
 * is due. Hand-made samples are compared as exact text. Live readings vary from run to run, so
 * they are checked by layout or by the difference between two readings. Settings and the player
 * list are shared by the process, so tests that change them put them back.
 */
#include "stats/resource_stats.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "attr/thing.h"
#include "config/config.h"
#include "stats/memory.h"
#include "stats/player_list.h"
#include "testing/log_capture.h"

namespace tarnway::stats {
namespace {

using ::testing::ElementsAre;
using namespace std::chrono_literals;

constexpr uint64_t kKb = 1024;
constexpr uint64_t kMb = kKb * 1024;

struct ScaleCase {
  const char* name;
  int64_t bytes;
  Scaled want;
};

class ScaleTest : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(ScaleTest, Scales) {
  const ScaleCase& c = GetParam();
  EXPECT_EQ(Scale(c.bytes), c.want);
  // Both functions must agree where their ranges overlap. A negative count is left out because the
  // cast would wrap it to a huge unsigned value.
  if (c.bytes >= 0) {
    EXPECT_EQ(UScale(static_cast<uint64_t>(c.bytes)), c.want);
  }
}

// The cases sit on each side of a change of unit: 1048575 is one byte short of 1024 * 1024, so it
// stays at 1023 kb. The largest signed value, 2^63 - 1, is just under 8 * 2^60 and gives 7 Eb,
// while the smallest is exactly -8 Eb. That smallest value has no positive counterpart in int64_t,
// so simply negating it would overflow.
INSTANTIATE_TEST_SUITE_P(
    Units, ScaleTest,
    ::testing::Values(
        ScaleCase{"Zero", 0, {0, "b"}},
        ScaleCase{"LargestBytes", 1023, {1023, "b"}},
        ScaleCase{"OneKb", 1024, {1, "kb"}},
        ScaleCase{"RemainderDropped", 2047, {1, "kb"}},
        ScaleCase{"LargestKb", 1048575, {1023, "kb"}},
        ScaleCase{"OneMb", 1048576, {1, "Mb"}},
        ScaleCase{"NegativeBytes", -5, {-5, "b"}},
        ScaleCase{"NegativeMb", -3 * static_cast<int64_t>(kMb), {-3, "Mb"}},
        ScaleCase{"NegativeJustUnderKb", -1023, {-1023, "b"}},
        ScaleCase{
            "LargestSigned", std::numeric_limits<int64_t>::max(), {7, "Eb"}},
        ScaleCase{
            "SmallestSigned", std::numeric_limits<int64_t>::min(), {-8, "Eb"}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(UscaleTest, LargestUnsignedIsInExabytes) {
  // 2^64 - 1 is one byte short of 16 Eb, and the remainder is dropped.
  EXPECT_EQ(UScale(std::numeric_limits<uint64_t>::max()), (Scaled{15, "Eb"}));
}

// A new Stats compares with zero, so 12Mb and 5 bytes shows as 12Mb and as +12Mb. Allocations
// appear only as a change, and P gives the players now and the highest number so far.
TEST(StatsLineTest, FirstLineShowsValuesAsTheirOwnChanges) {
  Stats stats;
  Sample s{.in_use = 12 * kMb + 5,
           .objects = 52000,
           .allocs = 81234,
           .threads = 14,
           .players = 2,
           .things = 1500};
  EXPECT_EQ(stats.Line(s),
            "U[  12Mb   +12Mb] A[   +81234] O[         52000    +52000] "
            "T[          1500     +1500] G[    14    +14] P 2/2");
}

TEST(StatsLineTest, ChangesAgainstTheLastSample) {
  Stats stats;
  Sample first{.in_use = 20 * kMb,
               .objects = 1000,
               .allocs = 5000,
               .threads = 10,
               .players = 3,
               .things = 700};
  // The text isn't needed here; the call makes this sample the one the next line is compared with.
  stats.Line(first);

  // Memory drops by 3Mb, objects and Things fall, a thread and every
  // player leave: changes are negative, the peak of players stays.
  Sample second{.in_use = 17 * kMb,
                .objects = 900,
                .allocs = 5400,
                .threads = 9,
                .players = 0,
                .things = 690};
  EXPECT_EQ(stats.Line(second),
            "U[  17Mb    -3Mb] A[     +400] O[           900      -100] "
            "T[           690       -10] G[     9     -1] P 0/3");

  // Nothing changed: the changes print as +0 in bytes.
  EXPECT_EQ(stats.Line(second),
            "U[  17Mb    +0b ] A[       +0] O[           900        +0] "
            "T[           690        +0] G[     9     +0] P 0/3");

  // More players than ever before raise the peak.
  second.players = 5;
  EXPECT_THAT(stats.Line(second), ::testing::EndsWith("P 5/5"));
}

// A plain "b" is followed by a space, so the columns after it stay where "kb" or "Mb" would put
// them.
TEST(StatsLineTest, SmallMemoryKeepsTheUnitColumnTwoWide) {
  Stats stats;
  EXPECT_EQ(stats.Line(Sample{.in_use = 999}),
            "U[ 999b   +999b ] A[       +0] O[             0        +0] "
            "T[             0        +0] G[     0     +0] P 0/0");
}

struct TickCase {
  const char* name;
  std::chrono::seconds now;   // when sampling finished, from the due tick
  std::chrono::seconds want;  // the next tick, from the due tick
};

class TickTest : public ::testing::TestWithParam<TickCase> {};

TEST_P(TickTest, NextTick) {
  const TickCase& c = GetParam();
  TimePoint due{std::chrono::hours(1)};
  EXPECT_EQ(NextTick(due, due + c.now, 10s) - due,
            std::chrono::nanoseconds(c.want));
}

// Adding such a period to the due time would overflow the clock's range, so the result stops at
// the latest time point.
TEST(NextTickTest, APeriodOfCenturiesIsNeverDue) {
  const TimePoint due = std::chrono::steady_clock::now();
  EXPECT_EQ(NextTick(due, due, std::chrono::nanoseconds::max()),
            TimePoint::max());
}

// The next tick stays on the 10s grid: it is the last grid point not after now, but at least one
// period past the due tick. At 35s that is 30s, already past, so several missed ticks become a
// single one; at 9s it is 10s.
INSTANTIATE_TEST_SUITE_P(
    Schedule, TickTest,
    ::testing::Values(TickCase{"OnTime", 0s, 10s},
                      TickCase{"SlowButInTime", 9s, 10s},
                      TickCase{"JustMissedOneWaits", 10s, 10s},
                      TickCase{"MissedSeveralOneWaits", 35s, 30s},
                      TickCase{"OnTheNextGridPoint", 40s, 40s}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

class StatsLogTest : public ::testing::Test {
 protected:
  // The tests set config::Stats, which outlives them, so it is reset for the next test.
  void TearDown() override { config::ResetForTest(); }

  testing::LogCapture log_;
};

// Whether the text is a line of the format: every field in its place and
// as wide as the format makes it (the figures of a test are small enough
// never to overflow a width).
::testing::AssertionResult IsStatsLine(const std::string& line) {
  static const std::regex kLine(
      R"(U\[( *[0-9]+)(b |kb|Mb|Gb|Tb|Pb|Eb) ( *[+-][0-9]+))"
      R"((b |kb|Mb|Gb|Tb|Pb|Eb)\] A\[( *[+-][0-9]+)\] )"
      R"(O\[( *[0-9]+) ( *[+-][0-9]+)\] T\[( *[0-9]+) ( *[+-][0-9]+)\] )"
      R"(G\[( *[0-9]+) ( *[+-][0-9]+)\] P [0-9]+/[0-9]+)");
  // The width of each numeric group, 0 for the unit groups.
  constexpr size_t kWidths[] = {0, 4, 0, 5, 0, 9, 14, 9, 14, 9, 6, 6};
  std::smatch m;
  if (!std::regex_match(line, m, kLine))
    return ::testing::AssertionFailure() << "not a stats line: " << line;
  // Group 0 is the whole line, so the check starts at 1. The player figures have no group, as
  // their width isn't fixed.
  for (size_t g = 1; g < m.size(); ++g) {
    if (kWidths[g] != 0 && m[g].length() != static_cast<long>(kWidths[g]))
      return ::testing::AssertionFailure()
             << "field " << g << " is " << m[g].length() << " wide: " << line;
  }
  return ::testing::AssertionSuccess();
}

TEST_F(StatsLogTest, CollectLogsOneLineOfTheFormat) {
  // The collector setting must change neither the number of lines nor their layout.
  for (bool gc : {false, true}) {
    config::Stats.GC = gc;
    log_.Clear();
    Stats stats;
    stats.collect();
    std::vector<std::string> lines = log_.Messages();
    // Stops the test here if the count is wrong, since the next check reads lines[0].
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(IsStatsLine(lines[0]));
  }
}

TEST_F(StatsLogTest, RateZeroDisablesCollection) {
  config::Stats.Rate = 0s;
  Start();
  // The list must match in full, so no sample is logged before this message.
  EXPECT_THAT(log_.Messages(), ElementsAre("Stats collection disabled"));
}

// A negative rate takes the first sample only, so Start returns without a
// thread and the whole of its output can be checked.
TEST_F(StatsLogTest, StartLogsTheFirstSampleThenTheFrequency) {
  config::Stats.Rate = -10s;
  Start();
  std::vector<std::string> lines = log_.Messages();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(IsStatsLine(lines[0]));
  EXPECT_EQ(lines[1], "Stats collection started, frequency: -10s");
}

TEST(MeasureTest, CountsThingsAndPlayers) {
  testing::LogCapture quiet;  // the player list logs its reclaim
  // Things and players left by other code count too, so only the change from this reading is
  // checked.
  Sample before = Measure();
  std::vector<has::ThingPtr> things;
  for (int i = 0; i < 3; ++i) things.push_back(attr::NewThing());
  Players().Add(*things[0]);
  Sample during = Measure();
  // Leaves the shared list as it was found; during already holds the figure needed.
  Players().Remove(*things[0]);

  EXPECT_EQ(during.things, before.things + 3);
  EXPECT_EQ(during.players, before.players + 1);
  EXPECT_GE(during.threads, 1);
  EXPECT_GT(during.in_use, 0u);
}

TEST(MemoryTest, CountsAllocationsAndLiveObjects) {
  CountAllocations();
  Memory before = ReadMemory();
  std::vector<std::unique_ptr<int>> held;
  // Reserving up front makes the vector allocate once. With the 100 integers that gives the 101
  // allocations expected below.
  held.reserve(100);
  for (int i = 0; i < 100; ++i) held.push_back(std::make_unique<int>(i));
  Memory during = ReadMemory();
  // A count of zero after these allocations means no figures are available, so the test is
  // skipped.
  if (during.allocs == 0) GTEST_SKIP() << "this allocator keeps no counts";
  // Frees the 100 integers but keeps the vector's own buffer, so live objects need fall by only
  // 100. The allocation count must not go down with them.
  held.clear();
  Memory after = ReadMemory();

  EXPECT_GE(during.allocs - before.allocs, 101u);
  EXPECT_GE(during.objects, before.objects + 100);
  EXPECT_LE(after.objects + 100, during.objects);
  EXPECT_GE(after.allocs, during.allocs);
}

}  // namespace
}  // namespace tarnway::stats
