/*
 * Tests health whose regeneration shows when State is read after the clock moves. The first
 * reading with automatic update on starts a grid of steps, later readings add the steps that
 * passed, and switching the update off and on starts a new grid. Tables cover clamping, the
 * coloured prompt and the text form. NewHealth takes current, maximum, regained amount and
 * frequency in seconds, in that order.
 */
#include "attr/health.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "attr/thing.h"
#include "scheduling_fixture.h"
#include "text/tree/tree.h"

namespace tarnway::attr::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using State = std::pair<int64_t, int64_t>;

using HealthTest = ScheduledTest;

TEST_F(HealthTest, RegeneratesOnTheGridOfTheFirstReading) {
  auto h = NewHealth(30, 30, 2, 10);
  h->AutoUpdate(true);
  EXPECT_EQ(h->State(), State(30, 30));  // starts the grid
  h->Adjust(-5);
  EXPECT_EQ(h->State(), State(25, 30));
  Advance(9s);
  EXPECT_EQ(h->State(), State(25, 30));
  Advance(1s);
  // The step falls due at the tenth second: 25 + 2 = 27. An hour later the sum is held at 30.
  EXPECT_EQ(h->State(), State(27, 30));
  Advance(1h);
  EXPECT_EQ(h->State(), State(30, 30)) << "never above the maximum";
}

TEST_F(HealthTest, CountsEveryStepThatPassed) {
  auto h = NewHealth(10, 30, 2, 10);
  h->AutoUpdate(true);
  h->State();  // 12:00:00, next step at :10
  Advance(35s);
  // Three steps of 2 give 10 + 6 = 16. The reading at :35 must not move the grid, or the next step
  // would come at :45 instead of :40.
  EXPECT_EQ(h->State(), State(16, 30));  // :10, :20 and :30
  Advance(4s);
  EXPECT_EQ(h->State(), State(16, 30));  // :39
  Advance(1s);
  EXPECT_EQ(h->State(), State(18, 30));  // :40 is still on the grid
}

TEST_F(HealthTest, WithoutAutomaticUpdateNothingRegenerates) {
  auto h = NewHealth(5, 30, 2, 10);
  EXPECT_EQ(h->State(), State(5, 30));
  // Automatic update is off on a new health, so an hour of 360 possible steps adds nothing.
  Advance(1h);
  EXPECT_EQ(h->State(), State(5, 30));
}

TEST_F(HealthTest, SwitchingRestartsTheGrid) {
  auto h = NewHealth(5, 30, 2, 10);
  h->AutoUpdate(true);
  h->State();
  h->AutoUpdate(false);
  Advance(1h);  // out of the game
  h->AutoUpdate(true);
  // The hour spent switched off is not made up. This reading starts the new grid, so the next step
  // is due ten seconds from here and gives 5 + 2 = 7.
  EXPECT_EQ(h->State(), State(5, 30));
  Advance(10s);
  EXPECT_EQ(h->State(), State(7, 30));
}

struct AdjustCase {
  const char* name;
  int64_t amount;
  int64_t want;
};

class HealthAdjustTest : public ::testing::TestWithParam<AdjustCase> {};

TEST_P(HealthAdjustTest, ClampsToZeroAndMaximum) {
  auto h = NewHealth(25, 30, 2, 10);
  h->Adjust(GetParam().amount);
  EXPECT_EQ(h->State(), State(GetParam().want, 30));
}

// The extreme amounts guard the arithmetic: neither 25 + INT64_MAX nor -INT64_MIN fits in int64_t,
// so the clamping has to avoid computing such a value.
INSTANTIATE_TEST_SUITE_P(
    Amounts, HealthAdjustTest,
    ::testing::Values(AdjustCase{"Hit", -5, 20}, AdjustCase{"Heal", 3, 28},
                      AdjustCase{"Overkill", -100, 0},
                      AdjustCase{"Overheal", 100, 30},
                      AdjustCase{"HugeHit", INT64_MIN, 0},
                      AdjustCase{"HugeHeal", INT64_MAX, 30}),
    [](const auto& tc) { return std::string(tc.param.name); });

struct PromptCase {
  const char* name;
  has::PromptStyle style;
  int64_t current;
  // With a maximum of zero there is no share to compute, so no colour is set, but the closing
  // \x1b[35m still follows the value.
  int64_t maximum;
  const char* want;
};

class HealthPromptTest : public ::testing::TestWithParam<PromptCase> {};

TEST_P(HealthPromptTest, RendersColourFillAndValues) {
  const PromptCase& c = GetParam();
  EXPECT_EQ(NewHealth(c.current, c.maximum, 2, 10)->Prompt(c.style), c.want);
}

using enum has::PromptStyle;
INSTANTIATE_TEST_SUITE_P(
    Styles, HealthPromptTest,
    ::testing::Values(PromptCase{"None", kNone, 30, 30, ""},
                      PromptCase{"Brief", kBrief, 30, 30, ""},
                      PromptCase{"ShortFullIsGreen", kShort, 30, 30,
                                 "H:\x1b[32m30\x1b[35m"},
                      PromptCase{"ShortLowIsRedAndFilled", kShort, 7, 30,
                                 "H:\x1b[31m\u24207\x1b[35m"},
                      PromptCase{"ShortAtQuarterIsRed", kShort, 25, 100,
                                 "H:\x1b[31m\u242025\x1b[35m"},
                      PromptCase{"ShortAtThreeQuartersIsYellow", kShort, 75,
                                 100, "H:\x1b[33m\u242075\x1b[35m"},
                      PromptCase{"LongYellow", kLong, 8, 30,
                                 "Health: \x1b[33m\u24208\x1b[35m/30 "},
                      PromptCase{"LongTwoFills", kLong, 5, 100,
                                 "Health: \x1b[31m\u2420\u24205\x1b[35m/100 "},
                      PromptCase{"NegativeCountsItsSign", kShort, -5, 100,
                                 "H:\x1b[31m\u2420-5\x1b[35m"},
                      PromptCase{"ZeroMaximumHasNoColour", kLong, 0, 0,
                                 "Health: 0\x1b[35m/0 "}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST(HealthNullTest, NullHealthAnswersNeutrally) {
  has::Health& null = Health::Null();
  EXPECT_EQ(null.State(), State(0, 0));
  null.Adjust(5);
  null.AutoUpdate(true);
  EXPECT_EQ(null.State(), State(0, 0));
  EXPECT_EQ(null.Prompt(has::PromptStyle::kLong), "");
  has::ThingPtr rock = NewThing();
  EXPECT_FALSE(FindHealth(*rock).Found());
}

TEST_F(HealthTest, ZeroFrequencyDoesNotRegenerate) {
  // A frequency of zero yields no steps, even with automatic update on.
  auto h = NewHealth(5, 30, 2, 0);
  h->AutoUpdate(true);
  h->State();
  Advance(1h);
  EXPECT_EQ(h->State(), State(5, 30));
}

struct HealthFieldCase {
  const char* name;
  const char* data;
  const char* written;
  // Part of a message that must be logged; when empty, nothing at all may be logged.
  const char* logged;
};

class HealthFieldTest : public ::testing::TestWithParam<HealthFieldCase> {};

TEST_P(HealthFieldTest, ReadsAndWritesBack) {
  tarnway::testing::LogCapture logs;
  has::AttributePtr h = Health::Null().Unmarshal(GetParam().data);
  EXPECT_EQ(h->Marshal(), (has::Field{"health", GetParam().written}));
  if (*GetParam().logged) {
    EXPECT_TRUE(logs.Contains(GetParam().logged))
        << ::testing::PrintToString(logs.Messages());
  } else {
    EXPECT_THAT(logs.Messages(), IsEmpty());
  }
}

// A value that cannot be read leaves its field at zero while the rest is still used: "cur→lots
// max→9" writes CURRENT→0 and MAXIMUM→9. An unknown key is logged in upper case and dropped.
INSTANTIATE_TEST_SUITE_P(
    Fields, HealthFieldTest,
    ::testing::Values(
        HealthFieldCase{
            "LongKeys", "current→30 maximum→30 regenerates→2 frequency→10s",
            "CURRENT→30 FREQUENCY→10S MAXIMUM→30 REGENERATES→2", ""},
        HealthFieldCase{"ShortKeys", "cur→7 max→40 regens→3 freq→1m30s",
                        "CURRENT→7 FREQUENCY→1M30S MAXIMUM→40 REGENERATES→3",
                        ""},
        HealthFieldCase{"Defaults", "",
                        "CURRENT→0 FREQUENCY→0S MAXIMUM→0 REGENERATES→0", ""},
        HealthFieldCase{"UnknownKey", "cur→1 mana→5",
                        "CURRENT→1 FREQUENCY→0S MAXIMUM→0 REGENERATES→0",
                        "Health.unmarshal unknown attribute: \"MANA\": \"5\""},
        HealthFieldCase{"BadInteger", "cur→lots max→9",
                        "CURRENT→0 FREQUENCY→0S MAXIMUM→9 REGENERATES→0",
                        "Integer field has invalid value \"LOTS\""},
        HealthFieldCase{"BadDuration", "freq→often max→9",
                        "CURRENT→0 FREQUENCY→0S MAXIMUM→9 REGENERATES→0",
                        "Duration field has invalid value"}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST(HealthFieldTest2, FrequencyIsKeptInWholeSeconds) {
  has::AttributePtr h = Health::Null().Unmarshal("freq→1m30s");
  EXPECT_EQ(static_cast<Health&>(*h).Frequency(), 90);
  EXPECT_EQ(NewPlayerHealth()->Marshal(),
            (has::Field{"health",
                        "CURRENT→30 FREQUENCY→10S MAXIMUM→30 REGENERATES→2"}));
}

TEST_F(HealthTest, CopyKeepsValuesButNotTheGrid) {
  auto h = NewHealth(10, 30, 2, 10);
  h->AutoUpdate(true);
  h->State();
  has::AttributePtr copy = h->Copy();
  Advance(1h);
  // Had the copy taken over the running grid, the hour would have brought 360 steps and filled it
  // to 30.
  EXPECT_EQ(static_cast<Health&>(*copy).State(), State(10, 30));
  EXPECT_EQ(copy->Marshal(), NewHealth(10, 30, 2, 10)->Marshal());
}

TEST(HealthDumpTest, SignsTheValuesOfNonPlayers) {
  has::ThingPtr troll = NewThingWith(NewHealth(12, 40, 1, 5));
  text::Tree tree;
  FindHealth(*troll).Dump(tree.Branch());
  // The frequency is a plain number of seconds here, unlike the 5S form of the written field.
  EXPECT_THAT(tree.Render(),
              HasSubstr("attr::Health - current: +12, maximum: +40, regens: "
                        "+1, frequency: +5, autoUpdate: false"));
}

}  // namespace
}  // namespace tarnway::attr::testing
