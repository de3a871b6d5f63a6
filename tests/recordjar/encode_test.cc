/*
 * Checks the encoders that write values as record field text, and that the decoders read that text
 * back to the same value. Encoding also normalises: keywords are upper-cased, lists of keywords
 * and pairs are sorted, empty items are dropped and durations are rounded to seconds. A round trip
 * is therefore exact only for values already in that form, and the tests that read back use such
 * values.
 */
#include "recordjar/encode/encode.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "recordjar/decode/decode.h"
#include "text/strings.h"

namespace tarnway::recordjar::encode {
namespace {

using namespace std::chrono_literals;

TEST(Encode, KeywordAndKeywordList) {
  EXPECT_EQ(Keyword(" north east "), "NORTHEAST");
  // "b" and " B " become one keyword, and items that are empty or blank vanish. "north east" loses
  // its inner blank, because a blank separates keywords in the result.
  EXPECT_EQ(KeywordList({"b", "a", " B ", "", "\t", "north east"}),
            "A B NORTHEAST");
  EXPECT_EQ(KeywordList({}), "");
  // Invalid bytes that meet once a blank between them goes make no white
  // space: C2 and A0 would be U+00A0, which a reader trims at a line end.
  for (const char* in : {"a\xc2 \xa0"
                         "b",
                         "\xc2\xc2  \xa0\xa0", "x\xc2\t\xa0"}) {
    const std::string k = Keyword(in);
    // Text that trimming leaves unchanged has no white space at its ends, so a reader would not
    // shorten it.
    EXPECT_EQ(text::TrimSpace(k), k) << text::Quote(in);
    EXPECT_EQ(k.find("\xc2\xa0"), std::string::npos) << text::Quote(in);
  }
}

// Name and value are both reduced like keywords, so "room 1" becomes ROOM1. An empty value is
// written without a delimiter, as in Z, and a pair without a name is dropped. In the sort order
// the O of NORTHEAST is byte 4F, below E2, the first byte of the arrow.
TEST(Encode, PairList) {
  // Items sort by their bytes, delimiter included: "NORTHEAST" before "N→".
  EXPECT_EQ(PairList({{"n", "l1"},
                      {"!x", "y"},
                      {"z", ""},
                      {"", "dropped"},
                      {"north east", "room 1"}},
                     kPairDelimiter),
            "!X\u2192Y NORTHEAST\u2192ROOM1 N\u2192L1 Z");
  EXPECT_EQ(PairList({{"a", "b"}}, U':'), "A:B");
  EXPECT_EQ(PairList({}, kPairDelimiter), "");
}

TEST(Encode, StringList) {
  // Items are trimmed and empty ones dropped. Each later item starts a new line behind a colon,
  // and inner blanks stay.
  EXPECT_EQ(StringList({" one ", "two  words", "", "three"}),
            "one\n: two  words\n: three");
  EXPECT_EQ(StringList({}), "");
}

TEST(Encode, KeyedStringList) {
  // An empty value leaves the bare name. Values are trimmed but keep their case, unlike those of
  // PairList.
  EXPECT_EQ(KeyedStringList({{"GET", "  You can't.  "}, {"DROP", ""}},
                            kPairDelimiter),
            "DROP\n: GET\u2192You can't.");
  // A name that is blank once reduced drops its item, value and all.
  EXPECT_EQ(KeyedStringList({{" ", "x"}, {"put", "Not there."}}, U'='),
            "PUT=Not there.");
}

TEST(Encode, BytesAndString) {
  EXPECT_EQ(Bytes("  \n  text \n\t "), "\n  text \n");
  EXPECT_EQ(String(" \n text \n "), "text");
}

TEST(Encode, Duration) {
  struct Case {
    std::chrono::nanoseconds in;
    std::string want;
  };
  // Units that are zero are left out, except that a zero total gives "0s". Hours are the largest
  // unit, so 25 hours stay 25h. Rounding comes first, with halves away from zero: -1500ms is -2s.
  // The sign is written once, so -90s is -1m30s.
  for (const Case& c : {
           Case{3600s, "1h"},
           Case{5400s, "1h30m"},
           Case{3630s, "1h30s"},
           Case{120s, "2m"},
           Case{0s, "0s"},
           Case{45s, "45s"},
           Case{3723s, "1h2m3s"},
           Case{310s, "5m10s"},
           Case{1500ms, "2s"},
           Case{1400ms, "1s"},
           Case{-1500ms, "-2s"},
           Case{-90s, "-1m30s"},
           Case{36000s, "10h"},
           Case{600s, "10m"},
           Case{3610s, "1h10s"},
           Case{-3600s, "-1h"},
           Case{499ms, "0s"},
           Case{25h + 1min, "25h1m"},
       }) {
    EXPECT_EQ(Duration(c.in), c.want) << c.in.count();
  }
}

TEST(Encode, DurationReadsBack) {
  // Whole seconds only, since a fraction would be rounded away and not read back.
  const std::chrono::nanoseconds cases[] = {0ns,   1s,     61s,    3600s,
                                            3601s, 86399s, -5400s, 1234567s};
  for (std::chrono::nanoseconds d : cases) {
    EXPECT_EQ(decode::Duration(Duration(d)), d) << d.count();
  }
}

TEST(Encode, DateTime) {
  EXPECT_EQ(DateTime(std::chrono::sys_days(std::chrono::year(2026) / 12 / 20) +
                     11h + 26min + 55s),
            "Sun, 20 Dec 2026 11:26:55 +0000");
  // The day is padded to two digits, which the decoder insists on.
  EXPECT_EQ(DateTime(std::chrono::sys_seconds{}),
            "Thu, 01 Jan 1970 00:00:00 +0000");
  EXPECT_EQ(DateTime(std::chrono::sys_days(std::chrono::year(2024) / 2 / 29) +
                     23h + 59min + 59s),
            "Thu, 29 Feb 2024 23:59:59 +0000");
}

TEST(Encode, DateTimeReadsBack) {
  // The text holds no fraction of a second, so the current time is cut to whole seconds to compare
  // equal.
  const auto now = std::chrono::floor<std::chrono::seconds>(
      std::chrono::system_clock::now());
  for (std::chrono::sys_seconds t :
       {now, std::chrono::sys_seconds{}, now - std::chrono::hours(24 * 400)}) {
    EXPECT_EQ(decode::DateTime(DateTime(t)), t) << DateTime(t);
  }
}

TEST(Encode, BooleanAndInteger) {
  EXPECT_EQ(Boolean(true), "TRUE");
  EXPECT_EQ(Boolean(false), "FALSE");
  EXPECT_TRUE(decode::Boolean(Boolean(true)));
  EXPECT_FALSE(decode::Boolean(Boolean(false)));
  EXPECT_EQ(Integer(0), "0");
  EXPECT_EQ(Integer(-42), "-42");
  // The smallest value has no positive counterpart, so negating it to print the digits would
  // overflow.
  for (int64_t i : {std::numeric_limits<int64_t>::max(),
                    std::numeric_limits<int64_t>::min()}) {
    EXPECT_EQ(decode::Integer(Integer(i)), i);
  }
}

TEST(Encode, ListsDecodeBack) {
  // Names and values are already upper case and free of blanks, or they would come back changed.
  const std::map<std::string, std::string> pairs = {
      {"N", "L1"}, {"!X", "Y"}, {"Z", ""}};
  EXPECT_EQ(decode::PairList(PairList(pairs, kPairDelimiter)), pairs);
  const std::map<std::string, std::string> vetoes = {{"GET", "You can't."},
                                                     {"DROP", ""}};
  EXPECT_EQ(decode::KeyedStringList(KeyedStringList(vetoes, kPairDelimiter)),
            vetoes);
  // Sorted and without duplicates for the same reason.
  const std::vector<std::string> keywords = {"A", "B", "NORTHEAST"};
  EXPECT_EQ(decode::KeywordList(KeywordList(keywords)), keywords);
}

}  // namespace
}  // namespace tarnway::recordjar::encode
