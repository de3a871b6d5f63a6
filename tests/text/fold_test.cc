/*
 * Checks Fold, FoldKeepingHardSpaces and Unfold by exact results, by properties of random text,
 * and by comparing Fold with internal::FoldCharacterwise. The tables pin single rules and compare
 * results byte for byte: Fold ends its lines with CR LF, Unfold with a bare LF. The random tests
 * then reach combinations that the tables do not name. FoldCharacterwise serves as the reference,
 * so a change to the wrapping rules has to reach both paths or the comparison fails. The tests
 * share no state, and each random test seeds its own generator.
 */
#include "text/fold.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "text/internal/fold_characterwise.h"

namespace tarnway::text {
namespace {

// One row of the Fold table. The name becomes the suffix of the test's name, so keep it unique
// within the table and made of letters and digits.
struct FoldCase {
  std::string name;
  std::string in;
  // Counted in columns, not bytes. Zero or less turns wrapping off, but line feeds still become CR
  // LF and white space at the very end is still trimmed.
  int width;
  std::string want;
};

class FoldTest : public ::testing::TestWithParam<FoldCase> {};

TEST_P(FoldTest, Folds) {
  const FoldCase& c = GetParam();
  EXPECT_EQ(Fold(c.in, c.width), c.want);
}

// Words fill a line until the next one would pass the width: at 10, "the quick" takes 9 columns
// and " brown" would make 15, so the line breaks there. Text that fits is not respaced: "a  b"
// keeps both spaces at width 10, but at 3 it must be wrapped and the run shrinks to one. U+2420 is
// a hard space: it prints as a plain space of one column, and the line does not break at it.
// Escape sequences and combining marks add bytes but no columns.
INSTANTIATE_TEST_SUITE_P(
    Cases, FoldTest,
    ::testing::Values(
        FoldCase{"TwoLines", "the quick brown fox", 10,
                 "the quick\r\nbrown fox"},
        FoldCase{"LongWordNotSplit", "abcdefghij klm", 5, "abcdefghij\r\nklm"},
        FoldCase{"LongWordAfterLine", "ab cdefghij klm", 5,
                 "ab\r\ncdefghij\r\nklm"},
        FoldCase{"ShortInputUnchanged", "a  b", 10, "a  b"},
        FoldCase{"SpacesCollapse", "a  b", 3, "a b"},
        FoldCase{"ManySpacesCollapse", "a   b   c d", 5, "a b c\r\nd"},
        FoldCase{"ExactWidthLine", "abc def ghi", 7, "abc def\r\nghi"},
        FoldCase{"BlankLineKept", "one\n\ntwo", 5, "one\r\n\r\ntwo"},
        FoldCase{"BlankLinesAtStart", "\n\nabc def", 3, "\r\n\r\nabc\r\ndef"},
        FoldCase{"FinalLineFeedKept", "aaa bbb\n", 3, "aaa\r\nbbb\r\n"},
        FoldCase{"LineFeedEndsLine", "ab\ncd ef", 5, "ab\r\ncd ef"},
        FoldCase{"IndentKept", "  indented text", 5, "  indented\r\ntext"},
        FoldCase{"IndentOfLaterLine", "ab\n   cd ef", 6, "ab\r\n   cd\r\nef"},
        FoldCase{"EscapeHasNoWidth", "\x1b[31mab cd", 4, "\x1b[31mab\r\ncd"},
        FoldCase{"EscapeInsideLine", "ab \x1b[1;31mcd\x1b[0m ef", 5,
                 "ab \x1b[1;31mcd\x1b[0m\r\nef"},
        FoldCase{"UnfinishedEscapeAtEndKept", "abc def\x1b[3", 3,
                 "abc\r\ndef\x1b[3"},
        FoldCase{"CombiningMarksHaveNoWidth", "e\u0301e\u0301e\u0301 abc de", 7,
                 "e\u0301e\u0301e\u0301 abc\r\nde"},
        // The marks stay on the space they followed, not on the word before.
        FoldCase{"MarkAloneKeepsItsSpace", "nd \u0301 de abc", 5,
                 "nd \u0301\r\nde\r\nabc"},
        FoldCase{"MarkAloneFirstOnALineKeepsTheSpaceAfter", "abcde \u0301 de",
                 5, "abcde\r\n\u0301 de"},
        // A mark alone after a full first line goes to a line of its own.
        FoldCase{"MarkAloneAfterAFullFirstLine", "abcde \u0301", 5,
                 "abcde\r\n\u0301"},
        FoldCase{"MarkAloneAfterAFullFirstLineThenALine", "abcde \u0301\nxy", 5,
                 "abcde\r\n\u0301\r\nxy"},
        FoldCase{"EnclosingMarkHasNoWidth", "a\u20dd b c", 3, "a\u20dd b\r\nc"},
        FoldCase{"TabIsWordCharacter", "a\tb c", 3, "a\tb\r\nc"},
        FoldCase{"HardSpaceShort", "a\u2420b", 80, "a b"},
        FoldCase{"HardSpaceNeverBreaks", "aaa\u2420bbb ccc", 5,
                 "aaa bbb\r\nccc"},
        FoldCase{"HardSpaceCountsOne", "a\u2420b c", 5, "a b c"},
        FoldCase{"MultiByteCountsOne", "\u00e9\u00e9 \u00e9\u00e9", 5,
                 "\u00e9\u00e9 \u00e9\u00e9"},
        FoldCase{"InvalidBytesPassThrough", "ab\xff cd ef", 5,
                 "ab\xff\r\ncd ef"},
        FoldCase{"WidthZeroKeepsTrailingBeforeLF", "x  \n", 0, "x  \r\n"},
        FoldCase{"WidthZeroTrimsTrailing", "x  ", 0, "x"},
        FoldCase{"WidthNegative", "a b\nc\u2420d\t \u00a0", -1, "a b\r\nc d"},
        FoldCase{"ColourAloneOnTheFirstLineStays", "\x1b[1m\nab cd", 3,
                 "\x1b[1m\r\nab\r\ncd"},
        FoldCase{"Empty", "", 10, ""}),
    [](const auto& p) { return p.param.name; });

// Both functions must break at the same places, so once the hard spaces are made plain the two
// results have to be equal.
TEST(FoldKeepingHardSpacesTest, BreaksAsFoldAndKeepsTheHardSpace) {
  for (const auto& [in, width] : std::vector<std::pair<std::string, int>>{
           {"aaa\u2420bbb ccc", 5}, {"a\u2420b", 80}, {"c\u2420d \u00a0", 0}}) {
    std::string plain = Fold(in, width);
    std::string kept = FoldKeepingHardSpaces(in, width);
    // U+2420 takes three bytes in UTF-8, hence the 3. Each pass replaces one of them, so the loop
    // ends when none is left.
    for (size_t at; (at = kept.find("\u2420")) != std::string::npos;) {
      kept.replace(at, 3, " ");
    }
    EXPECT_EQ(kept, plain) << in;
  }
  // The comparison above would also hold if the hard spaces had already been turned into plain
  // ones. This exact result shows that they survive.
  EXPECT_EQ(FoldKeepingHardSpaces("aaa\u2420bbb ccc", 5),
            "aaa\u2420bbb\r\nccc");
}

// Greedy filling, checked on many random texts: no words are lost or
// reordered, a line overflows only when it is one long word, and the first
// word of each line would not have fitted on the line before.
TEST(FoldPropertyTest, FillsLinesGreedily) {
  // The fixed seed repeats the same texts on every run with the same standard library, so a
  // failure can be reproduced.
  std::mt19937 rng(42);
  for (int round = 0; round < 200; ++round) {
    int width = std::uniform_int_distribution<>(1, 40)(rng);
    std::vector<std::string> words;
    std::string in;
    int n = std::uniform_int_distribution<>(1, 60)(rng);
    for (int i = 0; i < n; ++i) {
      // Words of up to 12 letters against widths from 1 to 40 give some words that are longer than
      // a whole line.
      int len = std::uniform_int_distribution<>(1, 12)(rng);
      std::string w;
      for (int j = 0; j < len; ++j) {
        // ASCII letters take one byte and one column each, which lets the checks below use size()
        // as the width of a line.
        w.push_back(static_cast<char>('a' + rng() % 26));
      }
      if (i > 0) in += ' ';
      in += w;
      words.push_back(w);
    }
    std::string out = Fold(in, width);
    std::vector<std::string> lines;
    // Splits at CR LF. When no further one is found, substr takes the rest as the last line before
    // the loop ends, so even an output without line ends gives one line.
    for (size_t pos = 0;;) {
      size_t end = out.find("\r\n", pos);
      lines.push_back(out.substr(pos, end - pos));
      if (end == std::string::npos) break;
      pos = end + 2;
    }
    std::string joined;
    for (size_t i = 0; i < lines.size(); ++i) {
      const std::string& line = lines[i];
      SCOPED_TRACE(testing::Message() << "width " << width << " in " << in);
      if (in.size() > static_cast<size_t>(width)) {
        // A word is not split, so a line may pass the width if it holds no space, that is, if it
        // is a single long word.
        EXPECT_TRUE(line.size() <= static_cast<size_t>(width) ||
                    line.find(' ') == std::string::npos)
            << line;
      }
      if (i > 0) {
        size_t first = line.find(' ');
        size_t first_len = first == std::string::npos ? line.size() : first;
        // The 1 is the space that would have joined the word to the line before. With width 10,
        // "the quick" followed by "brown" gives 9 + 1 + 5 = 15, so the break was needed; a sum of
        // 10 or less would mean that the line ended too early.
        EXPECT_GT(lines[i - 1].size() + 1 + first_len,
                  static_cast<size_t>(width));
        // A break stands for the one space between two words, so putting that space back must give
        // the input again, with no word lost, added or moved.
        joined += ' ';
      }
      joined += line;
    }
    EXPECT_EQ(joined, in);
  }
}

struct UnfoldCase {
  std::string name;
  std::string in;
  std::string want;
};

class UnfoldTest : public ::testing::TestWithParam<UnfoldCase> {};

TEST_P(UnfoldTest, Unfolds) {
  const UnfoldCase& c = GetParam();
  EXPECT_EQ(Unfold(c.in), c.want);
}

// A line feed becomes a space when text follows it, and stays before white space or another line
// feed. In "one\ntwo\n\nthree\n  four" the first joins "one two", the next two keep the blank
// line, and the last stays because "four" is indented. Complete colour sequences are looked
// through to find what follows; a broken or cut off one counts as text, so its line joins.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnfoldTest,
    ::testing::Values(
        UnfoldCase{"Paragraphs", "one\ntwo\n\nthree\n  four",
                   "one two\n\nthree\n  four"},
        UnfoldCase{"TrailingBlanksGo", "a   \nb", "a b"},
        UnfoldCase{"TrailingUnicodeSpaceGoes", "a\u00a0\u3000\nb", "a b"},
        UnfoldCase{"CRLFLineEnds", "a\r\nb\r\n\r\nc", "a b\n\nc"},
        UnfoldCase{"FinalLineFeedKept", "a\nb\n", "a b\n"},
        UnfoldCase{"TrailingSpaceAtEndGoes", "a b  ", "a b"},
        UnfoldCase{"ManyBlankLinesKept", "a\n\n\nb", "a\n\n\nb"},
        UnfoldCase{"LeadingBlankLinesKept", "\n\na", "\n\na"},
        UnfoldCase{"FirstLineIndentKept", "  a\nb", "  a b"},
        UnfoldCase{"TabIndentStartsLine", "a\n\tb", "a\n\tb"},
        UnfoldCase{"UnicodeIndentStartsLine", "a\n\u3000b", "a\n\u3000b"},
        UnfoldCase{"ColourThenIndentStartsLine", "one\n\x1b[31m  two",
                   "one\n\x1b[31m  two"},
        UnfoldCase{"ColoursThenIndentStartsLine", "a\n\x1b[1m\x1b[0;31m b",
                   "a\n\x1b[1m\x1b[0;31m b"},
        UnfoldCase{"ColourThenWordJoins", "one\n\x1b[31mtwo",
                   "one \x1b[31mtwo"},
        UnfoldCase{"BrokenColourJoins", "one\n\x1b[3x two", "one \x1b[3x two"},
        UnfoldCase{"CutOffColourJoins", "one\n\x1b[31", "one \x1b[31"},
        // The line end after the colour is the end of the input: white
        // space, so the line feed before the colour stays.
        UnfoldCase{"ColourAtTheEndKeepsTheLineEnd", "one\n\x1b[0m",
                   "one\n\x1b[0m"},
        UnfoldCase{"ColourBeforeABlankLineKeepsTheLineEnd", "one\n\x1b[0m\ntwo",
                   "one\n\x1b[0m two"},
        UnfoldCase{"OnlySpaces", "  \n  ", "\n"}, UnfoldCase{"Empty", "", ""}),
    [](const auto& p) { return p.param.name; });

}  // namespace
}  // namespace tarnway::text

namespace tarnway::text {
namespace {

// Lines that need no wrapping skip the character by character path: on
// texts built from the pieces where the two could part (line ends, single
// and double spaces, colour sequences, hard spaces, lines just at and over
// the width), both ways give the same text.
TEST(FoldWholeLineTest, GivesWhatTheCharacterwisePathGives) {
  // "!" and "~" are the first and last visible ASCII characters, with \x7f and \x80 just beyond
  // them, so the edges of a test for plain bytes are covered. The lone \x1b can meet any piece
  // after it and start an unfinished sequence. The two pieces of ten columns fall inside the
  // narrow widths drawn below, and "\n" is listed twice to come up more often.
  const std::vector<std::string> pieces = {
      "\n",      "\n",     " ",          "  ",          "word",   "ab",
      "x",       "abcdef", "\x1b[33m",   "\x1b[0m",     "\u2420", "\u00e9",
      "a\u0301", "\t",     "\n\n",       "~!",          "\x1b",   "\xff",
      "\x7f",    "\x80",   "!~!~!~!~!~", "Lmnopqrstu\n"};
  std::mt19937 rng(7);
  for (int round = 0; round < 5000; ++round) {
    std::string in;
    const int n = std::uniform_int_distribution<>(1, 30)(rng);
    for (int i = 0; i < n; ++i) in += pieces[rng() % pieces.size()];
    // Narrow widths wrap; 0 and a width beyond the text take the path of
    // text left unwrapped.
    for (int width : {std::uniform_int_distribution<>(1, 12)(rng), 0, 1000}) {
      // PrintToString escapes control bytes, so a failing input can be read and pasted back into a
      // test.
      EXPECT_EQ(Fold(in, width), internal::FoldCharacterwise(in, width))
          << "width " << width << " in " << testing::PrintToString(in);
    }
  }
  // WHO's shape: a blank first line, names, a blank line and a count.
  const std::string who =
      "\nAlice\nBob the Brave\nCarol\n\nThere are currently 3 other "
      "players.";
  // "Bob the Brave" is 13 columns wide: it wraps at 5, fits exactly at 13 and has one column to
  // spare at 14. At 80 the whole text is shorter than the width.
  for (int width : {5, 13, 14, 80}) {
    EXPECT_EQ(Fold(who, width), internal::FoldCharacterwise(who, width))
        << width;
  }
}

}  // namespace
}  // namespace tarnway::text
