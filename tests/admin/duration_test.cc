// Durations as admins type them: what reads, what does not, and the text
// they are shown as.
#include "admin/duration.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tarnway::admin {
namespace {

using std::chrono::seconds;

// `want` is none for a word that must be refused.
struct Case {
  std::string name;
  std::string word;
  std::optional<seconds> want;
};

class ParseDurationTest : public ::testing::TestWithParam<Case> {};

TEST_P(ParseDurationTest, Reads) {
  EXPECT_EQ(ParseDuration(GetParam().word), GetParam().want);
}

// A run of parts is summed: 1d12h30m is 86400 + 43200 + 1800 = 131400 seconds. Each number needs a
// unit after it, so the 30 left over in "1h30" spoils the whole word. The longest accepted here,
// 520 weeks, is 3640 days; the last case has a number too large for 64 bits and must be refused,
// not wrapped.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseDurationTest,
    ::testing::Values(
        Case{"Seconds", "30s", seconds(30)},
        Case{"Minutes", "10m", seconds(600)},
        Case{"Hours", "2h", seconds(7200)},
        Case{"Days", "7d", seconds(7 * 86400)},
        Case{"Weeks", "1w", seconds(7 * 86400)},
        Case{"RunTogether", "1d12h30m", seconds(86400 + 12 * 3600 + 1800)},
        Case{"AnyCase", "1H30M", seconds(5400)},
        Case{"NoUnit", "10", std::nullopt},
        Case{"UnknownUnit", "10x", std::nullopt},
        Case{"UnitOnly", "m", std::nullopt},
        Case{"TrailingDigits", "1h30", std::nullopt},
        Case{"Zero", "0s", std::nullopt}, Case{"Negative", "-5m", std::nullopt},
        Case{"Empty", "", std::nullopt},
        Case{"TenYearsIsTheMost", "520w", seconds(520 * 7 * 86400)},
        Case{"TooLong", "100000w", std::nullopt},
        Case{"Overflow", "99999999999999999999s", std::nullopt}),
    [](const auto& p) { return p.param.name; });

TEST(DurationTextTest, LargestUnitsFirstZeroUnitsLeftOut) {
  EXPECT_EQ(DurationText(seconds(7 * 86400)), "1w");
  EXPECT_EQ(DurationText(seconds(86400 + 12 * 3600)), "1d12h");
  EXPECT_EQ(DurationText(seconds(3610)), "1h10s");
  EXPECT_EQ(DurationText(seconds(0)), "0s");
  EXPECT_EQ(DurationText(seconds(-5)), "0s");
  // What it writes, ParseDuration reads back.
  for (int64_t s : {1, 59, 61, 3599, 90061, 700000}) {
    // 90061 is one of each unit from day to second, 1d1h1m1s, and 700000 is 1w1d2h26m40s. Zero
    // cannot be in this list: it is written as "0s", which ParseDuration refuses.
    EXPECT_EQ(ParseDuration(DurationText(seconds(s))), seconds(s)) << s;
  }
}

}  // namespace
}  // namespace tarnway::admin
