/*
 * Checks the text helpers for white space, trimming, splitting, case, UTF-8, quoting and printing
 * durations, mostly through tables of exact results. One rule runs through the UTF-8 cases: a byte
 * that is not part of a valid sequence counts as one unit of its own. Decoding reports it as
 * U+FFFD with size 1, trimming, splitting and case mapping leave it as it is, and Quote writes it
 * as a \x escape. The tests keep no state between them.
 */
#include "text/strings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace tarnway::text {
namespace {

using std::chrono::nanoseconds;

// The list and the count work together: all 25 listed code points must pass, and exactly 25 may
// pass in the whole range, so no other can be white space.
TEST(IsSpaceTest, ExactlyTheWhiteSpaceCodePoints) {
  const char32_t want[] = {
      0x09,   0x0A,   0x0B,   0x0C,   0x0D,   0x20,   0x85,   0xA0,   0x1680,
      0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006, 0x2007, 0x2008,
      0x2009, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000};
  for (char32_t c : want)
    EXPECT_TRUE(IsSpace(c)) << std::hex << static_cast<uint32_t>(c);
  int count = 0;
  for (char32_t c = 0; c <= 0x10FFFF; ++c) count += IsSpace(c);
  EXPECT_EQ(count, 25);
  // Look-alikes that are not white space.
  for (char32_t c : {0x1Cu, 0x1Fu, 0x180Eu, 0x200Bu, 0x2060u, 0xFEFFu}) {
    EXPECT_FALSE(IsSpace(c)) << std::hex << static_cast<uint32_t>(c);
  }
}

// left and right name the side that is trimmed, so left still has its trailing white space and
// right its leading white space.
struct TrimCase {
  std::string name, in, both, left, right;
};

class TrimTest : public ::testing::TestWithParam<TrimCase> {};

TEST_P(TrimTest, Trims) {
  const TrimCase& c = GetParam();
  EXPECT_EQ(TrimSpace(c.in), c.both);
  EXPECT_EQ(TrimLeftSpace(c.in), c.left);
  EXPECT_EQ(TrimRightSpace(c.in), c.right);
}

// U+00A0 is encoded as the bytes C2 A0. In the last row these two bytes stand apart, so neither is
// white space and nothing is trimmed; trimming byte by byte would wrongly eat the \xa0.
INSTANTIATE_TEST_SUITE_P(
    Cases, TrimTest,
    ::testing::Values(TrimCase{"Ascii", " \t a b \r\n", "a b", "a b \r\n",
                               " \t a b"},
                      TrimCase{"Unicode", "\u00a0\u3000x\u2028\u0085", "x",
                               "x\u2028\u0085", "\u00a0\u3000x"},
                      TrimCase{"AllSpace", " \u2000 ", "", "", ""},
                      TrimCase{"Empty", "", "", "", ""},
                      TrimCase{"InvalidBytesKept", "\xa0 x \xc2", "\xa0 x \xc2",
                               "\xa0 x \xc2", "\xa0 x \xc2"}),
    [](const auto& p) { return p.param.name; });

struct SplitCase {
  std::string name, in;
  // The views point into string literals, which live as long as the program, so copies of the row
  // stay valid.
  std::vector<std::string_view> want;
};

class SplitSpaceTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitSpaceTest, Splits) {
  EXPECT_EQ(SplitSpace(GetParam().in), GetParam().want);
}

// Runs of white space separate pieces and give no empty ones, not even at the ends, so text of
// nothing but white space gives an empty list.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitSpaceTest,
    ::testing::Values(
        SplitCase{"Ascii", "  get \t the\r\nlamp ", {"get", "the", "lamp"}},
        SplitCase{"Unicode", "a\u00a0b\u3000\u2028c", {"a", "b", "c"}},
        SplitCase{"OneWord", "lamp", {"lamp"}},
        SplitCase{"AllSpace", " \u2000 \n", {}}, SplitCase{"Empty", "", {}},
        // An invalid byte is not white space: it stays in its piece.
        SplitCase{"InvalidBytesKept", "a\xc2 \xa0z", {"a\xc2", "\xa0z"}}),
    [](const auto& p) { return p.param.name; });

TEST(CaseTest, SimpleMappingKeepsInvalidBytes) {
  // The \xff must come back as the same byte. Decoding it and encoding the result would turn it
  // into the three bytes of U+FFFD.
  EXPECT_EQ(ToUpper("abc \u00e9t\u00e9 \xff z"), "ABC \u00c9T\u00c9 \xff Z");
  EXPECT_EQ(ToLower("ABC \u00c9T\u00c9 \xff Z"), "abc \u00e9t\u00e9 \xff z");
  // Simple mapping: one code point each, so sharp s stays.
  EXPECT_EQ(ToUpper("stra\u00dfe"), "STRA\u00dfE");
  // A real U+FFFD in the text decodes to the same code point as an invalid byte, but has three
  // bytes, and all of them must be kept.
  EXPECT_EQ(ToUpper("\ufffd"), "\ufffd");
  EXPECT_EQ(ToUpper(""), "");
}

// Every ASCII character maps as the character data maps it, alone and
// before text that is not ASCII.
TEST(CaseTest, AsciiMapsAsTheCharacterDataDoes) {
  for (char32_t c = 0; c < 0x80; ++c) {
    const std::string one(1, static_cast<char>(c));
    EXPECT_EQ(ToUpper(one), std::string(1, static_cast<char>(ToUpperRune(c))));
    EXPECT_EQ(ToLower(one), std::string(1, static_cast<char>(ToLowerRune(c))));
    // The letter that is not ASCII stands in the middle, so ASCII is mapped correctly both before
    // and after it.
    EXPECT_EQ(ToUpper(one + "\u00e9" + one),
              ToUpper(one) + "\u00c9" + ToUpper(one));
  }
}

struct DecodeCase {
  std::string name;
  std::string in;
  char32_t rune;
  size_t size;
};

class DecodeRuneTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeRuneTest, Decodes) {
  const DecodeCase& c = GetParam();
  // Starts at a value no row expects, so the Empty row shows that size is really set to 0.
  size_t size = 99;
  EXPECT_EQ(DecodeRune(c.in, &size), c.rune);
  EXPECT_EQ(size, c.size);
}

// Invalid input gives U+FFFD and size 1, however many bytes looked right, so a caller can go on at
// the next byte. C0 AF and E0 80 AF are overlong forms of "/", and ED A0 80 would be the surrogate
// U+D800. F4 90 80 80 would be 0x110000, one past the largest code point, which the last row
// accepts.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeRuneTest,
    ::testing::Values(DecodeCase{"Empty", "", 0, 0},
                      DecodeCase{"Ascii", "ab", 'a', 1},
                      DecodeCase{"TwoBytes", "\u00e9x", 0xE9, 2},
                      DecodeCase{"ThreeBytes", "\u2420", 0x2420, 3},
                      DecodeCase{"FourBytes", "\U0001D11E", 0x1D11E, 4},
                      DecodeCase{"LoneContinuation", "\x80", 0xFFFD, 1},
                      DecodeCase{"BadLead", "\xff", 0xFFFD, 1},
                      DecodeCase{"CutOff", "\xe2\x90", 0xFFFD, 1},
                      DecodeCase{"BadContinuation", "\xe2\x41\xa0", 0xFFFD, 1},
                      DecodeCase{"Overlong", "\xc0\xaf", 0xFFFD, 1},
                      DecodeCase{"OverlongThree", "\xe0\x80\xaf", 0xFFFD, 1},
                      DecodeCase{"Surrogate", "\xed\xa0\x80", 0xFFFD, 1},
                      DecodeCase{"TooLarge", "\xf4\x90\x80\x80", 0xFFFD, 1},
                      DecodeCase{"Largest", "\xf4\x8f\xbf\xbf", 0x10FFFF, 4}),
    [](const auto& p) { return p.param.name; });

TEST(DecodeLastRuneTest, DecodesFromTheEnd) {
  size_t size = 0;
  EXPECT_EQ(DecodeLastRune("a\u00e9", &size), 0xE9u);
  EXPECT_EQ(size, 2u);
  EXPECT_EQ(DecodeLastRune("\U0001D11E", &size), 0x1D11Eu);
  EXPECT_EQ(size, 4u);
  EXPECT_EQ(DecodeLastRune("a\xa9", &size), 0xFFFDu);
  EXPECT_EQ(size, 1u);
  EXPECT_EQ(DecodeLastRune("\xe2\x90", &size), 0xFFFDu);  // cut off
  EXPECT_EQ(size, 1u);
  EXPECT_EQ(DecodeLastRune("\u00e9\xa9", &size), 0xFFFDu);  // extra byte
  EXPECT_EQ(size, 1u);
  EXPECT_EQ(DecodeLastRune("", &size), 0u);
  EXPECT_EQ(size, 0u);
}

TEST(AppendRuneTest, EncodesAndReplacesInvalid) {
  std::string out;
  for (char32_t c : {0x41u, 0xE9u, 0x2420u, 0x1D11Eu}) AppendRune(&out, c);
  EXPECT_EQ(out, "A\u00e9\u2420\U0001D11E");
  out.clear();
  // The first surrogate and the first value past the Unicode range: neither can be encoded, so
  // each adds U+FFFD instead.
  AppendRune(&out, 0xD800);
  AppendRune(&out, 0x110000);
  EXPECT_EQ(out, "\ufffd\ufffd");
}

struct QuoteCase {
  std::string name, in, want;
};

class QuoteTest : public ::testing::TestWithParam<QuoteCase> {};

TEST_P(QuoteTest, Quotes) { EXPECT_EQ(Quote(GetParam().in), GetParam().want); }

INSTANTIATE_TEST_SUITE_P(
    Cases, QuoteTest,
    ::testing::Values(
        QuoteCase{"Empty", "", R"("")"}, QuoteCase{"Plain", "a b", R"("a b")"},
        QuoteCase{"QuoteAndBackslash", "a\"b\\c", R"("a\"b\\c")"},
        QuoteCase{"Controls", "\a\b\f\n\r\t\v", R"("\a\b\f\n\r\t\v")"},
        QuoteCase{"OtherControls", std::string("\x00\x1b\x7f", 3),
                  R"("\x00\x1b\x7f")"},
        QuoteCase{"PrintableUnicodeKept", "\u00e9\u2420\U0001D11E",
                  "\"\u00e9\u2420\U0001D11E\""},
        QuoteCase{"InvalidBytes", "a\xff\xc3", R"("a\xff\xc3")"},
        QuoteCase{"NonPrinting", "\u00a0\u200b\u2028",
                  R"("\u00a0\u200b\u2028")"},
        QuoteCase{"NonPrintingAstral", "\U000E0001", R"("\U000e0001")"}),
    [](const auto& p) { return p.param.name; });

struct DurationCase {
  std::string name;
  int64_t ns;
  std::string want;
};

class DurationStringTest : public ::testing::TestWithParam<DurationCase> {};

TEST_P(DurationStringTest, Prints) {
  EXPECT_EQ(DurationString(nanoseconds(GetParam().ns)), GetParam().want);
}

constexpr int64_t kMs = 1'000'000, kSec = 1000 * kMs, kMin = 60 * kSec;

INSTANTIATE_TEST_SUITE_P(
    Cases, DurationStringTest,
    ::testing::Values(
        DurationCase{"Zero", 0, "0s"}, DurationCase{"OneNano", 1, "1ns"},
        DurationCase{"Nanos", 250, "250ns"},
        DurationCase{"Micros", 1500, "1.5\u00b5s"},
        DurationCase{"WholeMicros", 2000, "2\u00b5s"},
        DurationCase{"Millis", 1'250'731, "1.250731ms"},
        DurationCase{"WholeMillis", 100 * kMs, "100ms"},
        DurationCase{"Seconds", 10 * kSec, "10s"},
        DurationCase{"FractionSeconds", 1500 * kMs, "1.5s"},
        DurationCase{"NanoOverSecond", kSec + 1, "1.000000001s"},
        DurationCase{"Minute", kMin, "1m0s"},
        DurationCase{"MinuteAndHalf", 90 * kSec, "1m30s"},
        DurationCase{"Hour", 60 * kMin, "1h0m0s"},
        DurationCase{"HourAndHalf", 90 * kMin, "1h30m0s"},
        DurationCase{"NegativeSeconds", -2 * kSec, "-2s"},
        DurationCase{"NegativeNanos", -5, "-5ns"},
        DurationCase{"Largest", std::numeric_limits<int64_t>::max(),
                     "2562047h47m16.854775807s"},
        DurationCase{"Smallest", std::numeric_limits<int64_t>::min(),
                     "-2562047h47m16.854775808s"}),
    [](const auto& p) { return p.param.name; });

TEST(BoolStringTest, Words) {
  EXPECT_EQ(BoolString(true), "true");
  EXPECT_EQ(BoolString(false), "false");
}

}  // namespace
}  // namespace tarnway::text
