/*
 * Checks that Clean edits a buffer of typed bytes in place, returns the length of what it keeps
 * and fills the rest with zeros. A table of inputs drives one parameterized test that checks both
 * the kept text and the tail. A last test spells out the whole buffer for one input.
 */
#include "comms/clean.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarnway::comms {
namespace {

struct CleanCase {
  const char* name;
  // A std::string, not a C string, because the OtherControls row holds a zero byte in its middle
  // and gives its length, 10, explicitly.
  std::string in;
  std::string want;
};

const std::string kAcute = "\xcc\x81";        // U+0301, Mn
const std::string kEnclose = "\xe2\x83\x9d";  // U+20DD, Me
const std::string kEAcute = "\xc3\xa9";       // U+00E9, a letter

// Some literals are split because a hex escape takes in every hex digit after it: "\x7f" directly
// followed by c would read as one escape. Invalid bytes vanish before a backspace counts, so
// "a\xff\b" loses the a and ends empty.
std::vector<CleanCase> Cases() {
  return {
      {"Printable", "get ball", "get ball"},
      {"Empty", "", ""},
      {"BackspaceRemovesLast", "ab\bc", "ac"},
      {"DeleteRemovesLast",
       "ab\x7f"
       "c",
       "ac"},
      {"BackspaceAtStart", "\bab", "ab"},
      {"DeleteAtStart", "\x7f", ""},
      {"MoreBackspacesThanText", "a\b\b\bb", "b"},
      {"DeleteRemovesMarkAndBase", "xe" + kAcute + "\x7f", "x"},
      {"DeleteRemovesSeveralMarks", "xe" + kAcute + kEnclose + "\b", "x"},
      {"MarksWithoutBase", kAcute + kAcute + "\b", ""},
      {"DeleteRemovesWholeMultiByte", "a" + kEAcute + "\b", "a"},
      {"MarkKeptWithBase", "e" + kAcute, "e" + kAcute},
      {"TabRemoved", "a\tb", "ab"},
      {"CarriageReturnAndLineFeed", "look\r\n", "look"},
      {"OtherControls", std::string("a\x01\x1b[31mb\0c", 10), "a[31mbc"},
      {"C1ControlDropped",
       "a\xc2\x85"
       "b",
       "ab"},
      {"C1Boundaries", "\xc2\x80\xc2\x9f\xc2\xa0", "\xc2\xa0"},
      {"ReplacementCharDropped",
       "a\xef\xbf\xbd"
       "b",
       "ab"},
      {"InvalidBytesDropped",
       "a\xff\xc3"
       "b\x80",
       "ab"},
      {"CutOffSequence", "ab\xe2\x82", "ab"},
      {"OverlongDropped", "\xc0\xafx", "x"},
      {"FourByteKept", "\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},
      {"BackspaceAfterInvalid", "a\xff\b", ""},
  };
}

class CleanTest : public ::testing::TestWithParam<CleanCase> {};

TEST_P(CleanTest, CleansInPlaceAndWipesTheRest) {
  const CleanCase& c = GetParam();
  std::string buf = c.in;
  size_t n = Clean(buf);
  EXPECT_EQ(buf.substr(0, n), c.want);
  // Nothing of the input may be left after the cleaned line.
  EXPECT_EQ(buf.substr(n), std::string(buf.size() - n, '\0'));
}

INSTANTIATE_TEST_SUITE_P(Cases, CleanTest, ::testing::ValuesIn(Cases()),
                         [](const auto& c) { return c.param.name; });

// Of the five bytes one stays: the two backspaces take c and then b, and their own places are
// zeroed as well.
TEST(CleanWipe, RemovedCharactersAreZeroed) {
  std::string buf = "abc\b\b";
  size_t n = Clean(buf);
  EXPECT_EQ(n, 1u);
  EXPECT_EQ(buf, std::string("a\0\0\0\0", 5));
}

}  // namespace
}  // namespace tarnway::comms
