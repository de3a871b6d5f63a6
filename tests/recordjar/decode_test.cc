/*
 * Checks the decoders that turn the raw text of a record field into keywords, lists, maps,
 * durations, times, booleans and integers. The text decoders accept whatever they get and leave
 * out items that are empty or lack a name. Duration, DateTime, Boolean and Integer can fail: they
 * then log one message quoting the input and return a fallback instead of throwing. A LogCapture
 * therefore stands beside the value checks, to show that good input logs nothing and bad input
 * logs once.
 */
#include "recordjar/decode/decode.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "testing/log_capture.h"

namespace tarnway::recordjar::decode {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Pair;
using ::testing::StartsWith;
using Map = std::map<std::string, std::string>;
using List = std::vector<std::string>;

TEST(Decode, Keyword) {
  EXPECT_EQ(Keyword("north east"), "NORTHEAST");
  // White space is removed inside the word as well as around it, and the no-break space U+00A0
  // counts as white space.
  EXPECT_EQ(Keyword(" a\u00a0b\tc\n"), "ABC");
  EXPECT_EQ(Keyword("\u00e4rger"), "\u00c4RGER");
  EXPECT_EQ(Keyword(""), "");
  // A byte that is not valid UTF-8 is kept. The literal is split because B is a hex digit and
  // would be read as part of the escape.
  EXPECT_EQ(Keyword("a\xff b"),
            "A\xff"
            "B");
}

TEST(Decode, KeywordList) {
  // The result is sorted and free of duplicates, which are compared after upper-casing: "b" and
  // "B" give one B.
  EXPECT_EQ(KeywordList("b a  B"), (List{"A", "B"}));
  EXPECT_EQ(KeywordList("  x\ny\u3000z  "), (List{"X", "Y", "Z"}));
  EXPECT_THAT(KeywordList(" \n "), IsEmpty());
}

TEST(Decode, PairList) {
  struct Case {
    std::string in;
    Map want;
  };
  for (const Case& c : {
           // Items are split at white space and then at their first separator, and the first of
           // two equal names wins, so N keeps L1. A leading "!" stays in the name, and an item
           // without a delimiter gets an empty value. In "e->f" the hyphen is no separator but ">"
           // is, which makes the name "E-". An item that starts with the arrow has no name and is
           // dropped.
           Case{"n\u2192L1 N\u2192L2 !x\u2192y z",
                {{"N", "L1"}, {"!X", "Y"}, {"Z", ""}}},
           Case{"a:b c=d e->f", {{"A", "B"}, {"C", "D"}, {"E-", "F"}}},
           Case{"north_east\u2192room-1", {{"NORTH_EAST", "ROOM-1"}}},
           Case{"a\u2192b\u2192c", {{"A", "B\u2192C"}}},
           Case{"\u2192x !", {{"!", ""}}},
           Case{"", {}},
       }) {
    EXPECT_EQ(PairList(c.in), c.want) << c.in;
  }
}

TEST(Decode, StringList) {
  // Pieces are trimmed and empty ones dropped, so the double colon adds no item.
  EXPECT_EQ(StringList("one : two:: three"), (List{"one", "two", "three"}));
  EXPECT_EQ(StringList("keep  inner  Spacing"), (List{"keep  inner  Spacing"}));
  EXPECT_THAT(StringList(" : \n: "), IsEmpty());
}

TEST(Decode, KeyedStringList) {
  struct Case {
    std::string in;
    Map want;
  };
  for (const Case& c : {
           // Items are split at colons and names reduced like keywords, while values keep their
           // case and inner spacing and are trimmed at the ends. The first of two equal names
           // wins, and an item without a name is dropped.
           Case{"get\u2192You can't. : drop\u2192No!",
                {{"GET", "You can't."}, {"DROP", "No!"}}},
           Case{"get\u2192a:GET\u2192b", {{"GET", "a"}}},
           Case{"north east\u2192  Two  words  ",
                {{"NORTHEAST", "Two  words"}}},
           Case{"look : \u2192nameless", {{"LOOK", ""}}},
           Case{"", {}},
       }) {
    EXPECT_EQ(KeyedStringList(c.in), c.want) << c.in;
  }
}

TEST(Decode, BytesAndString) {
  // Bytes trims white space at both ends but stops at a line feed. The two leading blanks go,
  // while the indentation after the first line feed and the blank before the last one stay. String
  // trims line feeds too.
  EXPECT_EQ(Bytes("  \n  text \n\t "), "\n  text \n");
  EXPECT_EQ(Bytes("\u00a0x\u00a0"), "x");
  EXPECT_EQ(String(" \n text \n "), "text");
  EXPECT_EQ(String(""), "");
}

TEST(Decode, IsSeparator) {
  // Besides punctuation, the replacement character, NUL and a value just past the last code point
  // U+10FFFF count as separators.
  for (char32_t c : {U'\u2192', U':', U'=', U'>', U'!', U'.', U'\ufffd',
                     char32_t{0}, char32_t{0x110000}}) {
    EXPECT_TRUE(IsSeparator(c)) << static_cast<uint32_t>(c);
  }
  // Letters and digits of other scripts are no separators, nor are "-", "_" and white space.
  for (char32_t c : {U'a', U'Z', U'5', U'-', U'_', U' ', U'\n', U'\u00a0',
                     U'\u00e9', U'\u0663', U'\u0436'}) {
    EXPECT_FALSE(IsSeparator(c)) << static_cast<uint32_t>(c);
  }
}

struct DurationCase {
  std::string in;
  std::chrono::nanoseconds want;
};

class DurationTest : public ::testing::TestWithParam<DurationCase> {};

TEST_P(DurationTest, Reads) {
  testing::LogCapture log;
  EXPECT_EQ(Duration(GetParam().in), GetParam().want);
  // A valid duration must not log, which tells a real zero from the fallback.
  EXPECT_THAT(log.Messages(), IsEmpty());
}

// Results are rounded to whole seconds with halves away from zero: 1.4s gives 1s, 1.5s gives 2s
// and -1.5s gives -2s. Repeated units add up, case and blanks do not matter, and both the micro
// sign and the Greek letter mu are read. At the limits, rounding 16.854775807s up to 17s would
// leave the 64-bit range, so the result stays at the largest or smallest value.
INSTANTIATE_TEST_SUITE_P(
    Valid, DurationTest,
    ::testing::Values(
        DurationCase{"1 H 30 M", 90min}, DurationCase{"1.4s", 1s},
        DurationCase{"1.5s", 2s}, DurationCase{"-1.5s", -2s},
        DurationCase{"0", 0s}, DurationCase{"-0", 0s},
        DurationCase{"+5m", 5min}, DurationCase{"2h45m30.4s", 2h + 45min + 30s},
        DurationCase{".5s", 1s}, DurationCase{"1.s", 1s},
        DurationCase{"500ms", 1s}, DurationCase{"499ms", 0s},
        DurationCase{"1500000000ns", 2s}, DurationCase{"3000000us", 3s},
        DurationCase{"4000000\u00b5s", 4s}, DurationCase{"5000000\u039cS", 5s},
        DurationCase{"1h1h", 2h}, DurationCase{"0.5h", 30min},
        DurationCase{"2562047h47m16.854775807s",
                     std::chrono::nanoseconds::max()},
        DurationCase{"-2562047h47m16.854775808s",
                     std::chrono::nanoseconds::min()}));

TEST(Decode, InvalidDurationLogsAndGivesZero) {
  // Only zero may lack a unit, and a sign may stand only in front. The range is checked before
  // rounding: one nanosecond past the maximum is refused, as is 9223372037s, since the maximum is
  // about 9223372036.85s.
  for (std::string in :
       {"", "   ", "1", "s", "1x", "1..5s", ".s", "1h-5m", "9223372037s",
        "2562047h47m16.854775808s", "--1s", "1s\xff"}) {
    // A new capture per input keeps earlier messages out of the check.
    testing::LogCapture log;
    EXPECT_EQ(Duration(in), 0s) << in;
    EXPECT_THAT(log.Messages(),
                ElementsAre(StartsWith("Duration field has invalid value \"")))
        << in;
  }
  testing::LogCapture log;
  Duration(" 1 x\n");
  // Duration quotes the field as it came, blanks included, with the line feed escaped.
  EXPECT_THAT(log.Messages(),
              ElementsAre("Duration field has invalid value \" 1 x\\n\", "
                          "using default: 0s"));
}

TEST(Decode, DateTime) {
  const std::chrono::sys_seconds want =
      std::chrono::sys_days(std::chrono::year(2026) / 12 / 20) + 11h + 26min +
      55s;
  // A numeric offset is subtracted to get UTC: 13:56:55 +0230 is 11:26:55, and 06:26:55 -0500 is
  // the same moment. A weekday that does not fit the date is accepted, a fraction of a second is
  // cut off, and PST is read without any offset.
  for (std::string in : {
           "Sun, 20 Dec 2026 11:26:55 +0000",
           "Sun, 20 Dec 2026 11:26:55 UTC",
           "  Sun, 20 Dec 2026 11:26:55 GMT\n",
           "Sun, 20 Dec 2026 13:56:55 +0230",
           "Sun, 20 Dec 2026 06:26:55 -0500",
           "Sun, 20 Dec 2026 12:26:55 GMT+1",
           "sun, 20 DEC 2026 11:26:55 +0000",
           "Mon, 20 Dec 2026 11:26:55 +0000",
           "Sun, 20 Dec 2026 11:26:55.999 +0000",
           "Sun,  20 Dec  2026 11:26:55  PST",
       }) {
    testing::LogCapture log;
    EXPECT_EQ(DateTime(in), want) << in;
    EXPECT_THAT(log.Messages(), IsEmpty()) << in;
  }
  // The hour may have a single digit, whereas a single-digit day is refused below.
  EXPECT_EQ(DateTime("Sun, 20 Dec 2026 1:02:03 +0000"),
            std::chrono::sys_days(std::chrono::year(2026) / 12 / 20) + 1h +
                2min + 3s);
}

TEST(Decode, InvalidDateTimeLogsAndGivesNow) {
  // A date that does not exist is refused rather than rolled over into March. The zone is
  // required, its name must be in upper case, and nothing may follow it.
  for (std::string in : {
           "",
           "yesterday",
           "Sun, 31 Feb 2026 11:26:55 +0000",
           "Sun, 20 Dec 2026 24:00:00 +0000",
           "Sun, 20 Dec 2026 11:60:00 +0000",
           "Sun, 20 Dec 2026 11:26:55",
           "Sun, 20 Dec 2026 11:26:55 +0000 x",
           "Sun, 2 Dec 2026 11:26:55 +0000",
           "Sun, 20 Dec 2026 11:26:55 utc",
           "Sun, 20 Dec 2026 11:26:55 +2500",
           "Sun, 20 Dec 26 11:26:55 +0000",
           "Sun 20 Dec 2026 11:26:55 +0000",
           "Sun, 20 Dec 2026 11:26:55 +00",
       }) {
    testing::LogCapture log;
    // The fallback is the current time in whole seconds, so the lower bound is rounded down too. A
    // result of 10s would otherwise fail against a start of 10.4s.
    const auto before = std::chrono::floor<std::chrono::seconds>(
        std::chrono::system_clock::now());
    const std::chrono::sys_seconds got = DateTime(in);
    const auto after = std::chrono::system_clock::now();
    EXPECT_GE(got, before) << in;
    EXPECT_LE(got, after) << in;
    EXPECT_THAT(log.Messages(),
                ElementsAre(StartsWith("DateTime field has invalid value \"")))
        << in;
  }
}

TEST(Decode, Boolean) {
  testing::LogCapture log;
  // An empty field counts as true. Blanks around the word are ignored.
  for (std::string in :
       {"", "  ", "1", "t", "T", "true", "TRUE", "True", " true\n"}) {
    EXPECT_TRUE(Boolean(in)) << in;
  }
  for (std::string in : {"0", "f", "F", "false", "FALSE", "False", "\tF "}) {
    EXPECT_FALSE(Boolean(in)) << in;
  }
  EXPECT_THAT(log.Messages(), IsEmpty());
}

TEST(Decode, InvalidBooleanLogsAndGivesFalse) {
  // Only fixed spellings are known, so mixed case such as "tRuE" is refused although "True" is
  // not.
  for (std::string in : {" yes ", "tRuE", "2", "on"}) {
    testing::LogCapture log;
    EXPECT_FALSE(Boolean(in)) << in;
    EXPECT_EQ(log.Messages().size(), 1u) << in;
  }
  testing::LogCapture log;
  Boolean(" yes\n");
  // Boolean quotes the trimmed text, unlike Duration.
  EXPECT_THAT(log.Messages(),
              ElementsAre("Boolean field has invalid value \"yes\", using "
                          "default: false"));
}

TEST(Decode, Integer) {
  testing::LogCapture log;
  EXPECT_EQ(Integer("42"), 42);
  EXPECT_EQ(Integer("+42"), 42);
  EXPECT_EQ(Integer("-42"), -42);
  // Leading zeros do not switch to octal.
  EXPECT_EQ(Integer("007"), 7);
  EXPECT_EQ(Integer("-0"), 0);
  EXPECT_EQ(Integer("9223372036854775807"),
            std::numeric_limits<int64_t>::max());
  EXPECT_EQ(Integer("-9223372036854775808"),
            std::numeric_limits<int64_t>::min());
  EXPECT_THAT(log.Messages(), IsEmpty());
}

TEST(Decode, InvalidIntegerLogsAndGivesDefault) {
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  struct Case {
    std::string in;
    int64_t want;
    std::string message;
  };
  for (const Case& c : {
           // A number out of range gives the nearest limit, and the message names that limit as
           // the default. Malformed text gives 0. Blanks are not trimmed here, so " 42" is
           // malformed, as are digit separators and hex prefixes.
           Case{"9223372036854775808", kMax,
                "Integer field has invalid value \"9223372036854775808\", "
                "using default: 9223372036854775807"},
           Case{"-9223372036854775809", kMin,
                "Integer field has invalid value \"-9223372036854775809\", "
                "using default: -9223372036854775808"},
           Case{"+99999999999999999999999", kMax,
                "Integer field has invalid value \"+99999999999999999999999\", "
                "using default: 9223372036854775807"},
           Case{" 42", 0,
                "Integer field has invalid value \" 42\", using default: 0"},
           Case{"42\n", 0,
                "Integer field has invalid value \"42\\n\", using default: 0"},
           Case{"", 0,
                "Integer field has invalid value \"\", using default: 0"},
           Case{"+", 0,
                "Integer field has invalid value \"+\", using default: 0"},
           Case{"-", 0,
                "Integer field has invalid value \"-\", using default: 0"},
           Case{"+-5", 0,
                "Integer field has invalid value \"+-5\", using default: 0"},
           Case{"4_2", 0,
                "Integer field has invalid value \"4_2\", using default: 0"},
           Case{"0x10", 0,
                "Integer field has invalid value \"0x10\", using default: 0"},
       }) {
    testing::LogCapture log;
    EXPECT_EQ(Integer(c.in), c.want) << c.in;
    EXPECT_THAT(log.Messages(), ElementsAre(c.message));
  }
}

}  // namespace
}  // namespace tarnway::recordjar::decode
