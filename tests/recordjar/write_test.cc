/*
 * Exercises the record writer by turning in-memory jars into text, and in most tests reading that
 * text back to compare it with the start. The helpers WriteText and ReadText carry that round trip
 * through string streams, so no file is touched. One parameterised suite pins the exact layout; a
 * second pads its values so that a line break falls right where the next word could be misread.
 * Later tests feed seeded random values through the same path, and CountingBuf stands in for the
 * output to count or fail the writes. Comparisons are made on raw values where a fold is undone
 * exactly, and on words or decoded values where line breaks may stay.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "recordjar/decode/decode.h"
#include "recordjar/encode/encode.h"
#include "recordjar/recordjar.h"
#include "text/strings.h"

namespace tarnway::recordjar {
namespace {

using namespace std::string_literals;

// The default name is in lower case although the jars here use "DESCRIPTION", so nearly every test
// also relies on the name being matched without regard to case.
std::string WriteText(const Jar& jar,
                      std::string_view freetext = "description") {
  std::ostringstream out;
  Write(jar, out, freetext);
  return out.str();
}

// The free text name is fixed, so only text written with the same name, in whatever case, can
// round-trip through here.
Jar ReadText(const std::string& text) {
  std::istringstream in(text);
  return Read(in, "description");
}

// `name` becomes the suffix of the test's name, so it must be unique in the table and hold only
// letters and digits.
struct WriteCase {
  std::string name;
  Jar jar;
  std::string want;
};

class WriteTest : public ::testing::TestWithParam<WriteCase> {};

// Compares the whole text, so padding, blank lines and separators all count.
TEST_P(WriteTest, Writes) {
  EXPECT_EQ(WriteText(GetParam().jar), GetParam().want);
}

// Names are right-aligned to the longest one: "Aliases" has 7 letters, so "Name" gets 3 spaces and
// "Vetoes" 1. A value line that starts with a colon is padded until its colon stands under the
// name's. Order follows the normalised names: '.' sorts before 'l', so Zone.id precedes Zonelinks.
// In the folded value, "Name: " and six words of 10 letters take 6 + 65 = 71 columns; a seventh
// word would reach 82, past 78. A record with nothing to write gives no separator either.
INSTANTIATE_TEST_SUITE_P(
    Records, WriteTest,
    ::testing::Values(
        WriteCase{"AlignedNamesAndFreeText",
                  {{{"NAME", "a small cat"},
                    {"ALIASES", "CAT FELINE"},
                    {"VETOES",
                     "DROP\u2192You cannot drop the cat.\n"
                     ": GET\u2192The cat will not let you."},
                    {"DESCRIPTION", "A small grey cat with green eyes."}}},
                  "Aliases: CAT FELINE\n"
                  "   Name: a small cat\n"
                  " Vetoes: DROP\u2192You cannot drop the cat.\n"
                  "       : GET\u2192The cat will not let you.\n"
                  "\n"
                  "A small grey cat with green eyes.\n"
                  "%%\n"},
        WriteCase{"OnlyFreeText",
                  {{{"DESCRIPTION", "Just text."}}},
                  "Just text.\n%%\n"},
        WriteCase{"NoFields", {{}}, ""},
        WriteCase{"EmptyNameSkipped",
                  {{{"", "x"}}, {{"", "y"}, {"NAME", "a"}}},
                  "Name: a\n%%\n"},
        WriteCase{"EmptyValue", {{{"NAME", ""}}}, "Name:\n%%\n"},
        WriteCase{"NameCaseNormalised",
                  {{{"ZONELINKS", "x"}, {"zone.id", "y"}}},
                  "  Zone.id: y\nZonelinks: x\n%%\n"},
        WriteCase{"LongValueFolded",
                  {{{"NAME",
                     "wwwwwwwww0 wwwwwwwww1 wwwwwwwww2 wwwwwwwww3 wwwwwwwww4 "
                     "wwwwwwwww5 wwwwwwwww6 wwwwwwwww7 wwwwwwwww8 "
                     "wwwwwwwww9"}}},
                  "Name: wwwwwwwww0 wwwwwwwww1 wwwwwwwww2 wwwwwwwww3 "
                  "wwwwwwwww4 wwwwwwwww5\n"
                  "      wwwwwwwww6 wwwwwwwww7 wwwwwwwww8 wwwwwwwww9\n"
                  "%%\n"},
        WriteCase{"EmptyContinuationLineLeftOut",
                  {{{"NAME", "a\n\nb"}, {"ZED", "z"}}},
                  "Name: a\n      b\n Zed: z\n%%\n"},
        WriteCase{"RecordsInOrder",
                  {{{"NAME", "b"}}, {}, {{"NAME", "a"}}},
                  "Name: b\n%%\nName: a\n%%\n"}),
    [](const auto& p) { return p.param.name; });

// The case differs on both sides: a lower-case field in the record and an upper-case argument.
TEST(Write, FreeTextNameIsCaseInsensitive) {
  EXPECT_EQ(
      WriteText({{{"description", "Text"}, {"NAME", "x"}}}, "DESCRIPTION"),
      "Name: x\n\nText\n%%\n");
}

// Fifteen words with their gaps take 15 * 4 + 14 = 74 columns and a sixteenth would make 79, so 40
// words fold as 15 + 15 + 10.
TEST(Write, FreeTextFoldedTo78Columns) {
  std::string text;
  for (int i = 0; i < 40; ++i) text += "word ";
  const std::string out = WriteText({{{"NAME", "x"}, {"DESCRIPTION", text}}});
  std::istringstream lines(out);
  std::string line;
  int count = 0;
  while (std::getline(lines, line)) {
    EXPECT_LE(line.size(), 78u) << line;
    EXPECT_EQ(line.find('\r'), std::string::npos);
    ++count;
  }
  EXPECT_EQ(count, 6);  // name, blank, three lines of text, "%%"
}

// The name alone is wider than the 78 columns, so no room is left for the value on any reckoning.
// It must still come back whole, and with its name in capitals again.
TEST(Write, VeryLongNameStillReadsBack) {
  const std::string name(100, 'N');
  const std::string out = WriteText({{{name, "some value"}}});
  EXPECT_EQ(ReadText(out), (Jar{{{name, "some value"}}}));
}

// Covers what a fold or an omission could lose: an empty value, a value longer than a line, a
// blank line and an indent inside free text, and a record that has no fields but its free text.
// LONG uses single spaces because a fold is read back as one space.
TEST(Write, ReadBackGivesTheSameRecords) {
  const Jar jar = {
      {{"NAME", "a small cat"},
       {"ALIAS", "CAT"},
       {"EMPTY", ""},
       {"LONG",
        "a value that is long enough to be folded over more than one line "
        "when it is written, and that reads back with single spaces"},
       {"DESCRIPTION", "A cat.\n\n  Indented, after a blank line."}},
      {{"DESCRIPTION", "Only free text."}},
      {{"ZONE", "X"}, {"COUNT", encode::Integer(-42)}},
  };
  EXPECT_EQ(ReadText(WriteText(jar)), jar);
}

// Compares decoded values, not raw ones, because the line breaks inside an encoded list are joined
// by Read. The decoded map and vector must be equal, order of the actions included.
TEST(Write, EncodedListsDecodeTheSameAfterReadBack) {
  const std::map<std::string, std::string> vetoes = {
      {"GET", "You can't."}, {"DROP", "No!"}, {"PUT", "Not in there."}};
  const std::vector<std::string> actions = {"one", "two words", "three"};
  const Jar jar = {
      {{"VETOES", encode::KeyedStringList(vetoes, encode::kPairDelimiter)},
       {"ACTIONS", encode::StringList(actions)}}};
  const Jar back = ReadText(WriteText(jar));
  // Stops here on a wrong count, since back[0] below would be out of range on an empty jar.
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(decode::KeyedStringList(back[0].at("VETOES")), vetoes);
  EXPECT_EQ(decode::StringList(back[0].at("ACTIONS")), actions);
}

// Only the absence of a crash, an exception or a carriage return is checked; such values are not
// expected to come back equal. The fixed seed gives the same sequence on every run.
TEST(Write, AnyBytesWriteAndReadBackWithoutFailing) {
  std::mt19937 rng(99);
  // The `s` suffix keeps the NUL at the end; built from a plain literal, the string would stop
  // before it. Characters are drawn byte by byte, so multi-byte sequences get split.
  const std::string alphabet = "ab :%/\n\r\t\xe2\x90\xa0\x1b[m\xff\0"s;
  const std::string name_alphabet = "aB./_%\xff";  // names come from code
  // The length is 0 to max - 1, so empty names and empty values turn up too.
  auto random = [&](const std::string& from, int max) {
    std::string s;
    for (int n = static_cast<int>(rng() % max); n > 0; --n) {
      s += from[rng() % from.size()];
    }
    return s;
  };
  for (int i = 0; i < 300; ++i) {
    Record record;
    for (int f = 0; f < 4; ++f) {
      // Two equal names overwrite each other, so a record may have fewer than four of these
      // fields.
      record[random(name_alphabet, 8)] = random(alphabet, 200);
    }
    record["DESCRIPTION"] = random(alphabet, 300);
    const std::string out = WriteText({record});
    EXPECT_EQ(out.find('\r'), std::string::npos);
    ReadText(out);
  }
}

// Counts the writes it receives; fails every write when `fail` is set.
class CountingBuf : public std::streambuf {
 public:
  // No buffer is set up, so output goes straight to the two overrides below: blocks to xsputn,
  // single characters to overflow.
  explicit CountingBuf(bool fail) : fail_(fail) {}
  int writes = 0;

 protected:
  // Returning fewer than `n` characters is how a stream buffer reports failure; the stream then
  // sets badbit.
  std::streamsize xsputn(const char*, std::streamsize n) override {
    ++writes;
    return fail_ ? 0 : n;
  }
  int_type overflow(int_type c) override {
    ++writes;
    return fail_ ? traits_type::eof() : c;
  }

 private:
  bool fail_;
};

// Each record has to reach the stream in one piece. The empty one in the middle writes nothing,
// hence 2 for three records.
TEST(Write, OneWritePerRecord) {
  CountingBuf buf(false);
  std::ostream out(&buf);
  Write({{{"NAME", "a"}, {"ALIAS", "b"}}, {}, {{"NAME", "c"}}}, out,
        "description");
  EXPECT_EQ(buf.writes, 2);
}

// With this exception mask the stream throws as soon as a write fails, so the test passes only if
// Write lets nothing escape, for the first record or the second.
TEST(Write, WriteErrorsAreIgnored) {
  CountingBuf buf(true);
  std::ostream out(&buf);
  out.exceptions(std::ios::badbit | std::ios::failbit);
  EXPECT_NO_THROW(
      Write({{{"NAME", "a"}}, {{"NAME", "b"}}}, out, "description"));
}

// A value whose fold would start a continuation line with something Read
// takes for a new field, a comment, a record separator or a blank line, or
// leave white space at the end of a line that Read trims.
struct ReadBackCase {
  // Suffix of the test's name, under the same rules as in WriteCase.
  std::string name;
  std::string data;
};

class ReadBackTest : public ::testing::TestWithParam<ReadBackCase> {
 protected:
  // A word before `tail` long enough that folding to `width` breaks
  // right before it.
  static std::string Pad(const std::string& tail, size_t width) {
    // The padding and its space take width - 1 columns, leaving one. For width 72 that is 70 + 1 =
    // 71, so a tail of "%%" would end in column 73 and has to move to the next line. `width` must
    // be at least 2, or the unsigned subtraction wraps.
    return std::string(width - 2, 'w') + " " + tail;
  }
};

// REF and the second record are there to catch a spill: a tail taken for a field, comment or
// separator would change them or the number of records.
TEST_P(ReadBackTest, FieldReadsBackExactly) {
  // Holds only while NAME is the longest field name in the record; a longer one would widen the
  // prefix and move the break away from the tail.
  const std::string data = Pad(GetParam().data, 72);  // 78 - "NAME: "
  const Jar jar = {{{"NAME", data}, {"REF", "X"}}, {{"NAME", "next"}}};
  const std::string out = WriteText(jar);
  EXPECT_EQ(ReadText(out), jar) << out;
}

// What a login reads, saved again, is the same file: a save that moved a
// line break or a word would drift further at every login.
TEST_P(ReadBackTest, SavingWhatWasReadGivesTheSameFile) {
  // The same data sits in a field and in the free text, which have different room: 72 puts the
  // break before the tail in NAME, 78 does so in DESCRIPTION.
  for (size_t width : {72, 78}) {
    const std::string data = Pad(GetParam().data, width);
    const std::string out =
        WriteText({{{"NAME", data}, {"REF", "X"}, {"DESCRIPTION", data}}});
    // Compares text with text, so a moved line break fails even where the records would be equal.
    EXPECT_EQ(WriteText(ReadText(out)), out);
  }
}

TEST_P(ReadBackTest, FreeTextReadsBackWithTheSameWords) {
  // The free text keeps the fold's line breaks; what must not change is
  // the words and which record holds them.
  const std::string data = Pad(GetParam().data, 78);
  const Jar jar = {{{"REF", "X"}, {"DESCRIPTION", data}}, {{"NAME", "next"}}};
  const std::string out = WriteText(jar);
  Jar back = ReadText(out);
  ASSERT_EQ(back.size(), 2u) << out;
  std::string& text = back[0]["DESCRIPTION"];
  // Undoes the fold: each line break stands where a space was.
  std::replace(text.begin(), text.end(), '\n', ' ');
  EXPECT_EQ(back, jar) << out;
}

// Each tail is something Read could take for structure, or ends a line in white space that is
// easily trimmed. In SeparatorEveryLine every gap precedes another "%%", so breaking one word
// earlier or later does not get round it. MarkAfterASpace needs the `s` suffix for the NUL inside
// it.
INSTANTIATE_TEST_SUITE_P(
    FoldPoints, ReadBackTest,
    ::testing::Values(ReadBackCase{"Separator", "%%"},
                      ReadBackCase{"SeparatorThenWords", "%% and more"},
                      ReadBackCase{"Comment", "//not a comment"},
                      ReadBackCase{"CommentAlone", "//"},
                      ReadBackCase{"FieldForm", "note: more words"},
                      ReadBackCase{"FieldFormNoSpace", "http://example"},
                      ReadBackCase{"ItemColon", ": an item"},
                      ReadBackCase{"HardSpaceWord", "\u00a0x: y"},
                      ReadBackCase{"TrailingHardSpace", "a\u00a0 b"},
                      // The long word after it breaks the line there.
                      ReadBackCase{"VerticalTabAtTheBreak",
                                   "a\v " + std::string(80, 'b')},
                      ReadBackCase{"IdeographicSpaceAtTheBreak",
                                   "a\u3000 " + std::string(80, 'b')},
                      ReadBackCase{"MarkAfterASpace",
                                   "nd \xcc\x81 de\xff\0 nd \xcc\x81\\ude00"s},
                      ReadBackCase{"SeparatorEveryLine",
                                   "%% %% %% %% %% %% %% %% %% %% %% %% %% "
                                   "%% %% %% %% %% %% %% %% %% %% %% %% %%"}),
    [](const auto& p) { return p.param.name; });

// Write drops carriage returns; the fold must not count them, or the
// first save breaks its lines where the next one does not.
TEST(Write, CarriageReturnsInAValueDoNotMoveItsLineBreaks) {
  // NAME has 72 columns for its value: 70 letters and " b" fill them exactly, so only "c" moves
  // down. Were the four carriage returns counted, the width would be 76 and "b" would move as
  // well, but not on the second save, when they are gone.
  const std::string data = std::string(70, 'w') + "\r\r\r\r b c";
  const std::string out = WriteText({{{"NAME", data}, {"DESCRIPTION", data}}});
  EXPECT_EQ(WriteText(ReadText(out)), out);
}

TEST(Write, FreeTextThatIsOnlyASeparatorStaysInItsRecord) {
  // The separator stands alone, in the middle, at the start and after a blank line.
  for (const std::string text : {"%%", "a\n%%\nb", "%%\nb", "x\n\n%%"}) {
    const Jar jar = {{{"REF", "X"}, {"DESCRIPTION", text}}, {{"NAME", "y"}}};
    const Jar back = ReadText(WriteText(jar));
    ASSERT_EQ(back.size(), 2u) << text;
    EXPECT_EQ(back[0].at("REF"), "X");
    // Looks for the text instead of comparing it all, because the writer may indent or fold it.
    EXPECT_NE(back[0].at("DESCRIPTION").find("%%"), std::string::npos);
  }
}

// With no field above it, the free text starts the record, where Read would look for a field or a
// comment first. decode::String is applied because the writer may add white space that it trims.
TEST(Write, OnlyFreeTextThatLooksLikeAFieldStaysFreeText) {
  for (const std::string text : {"Name: x", "// x", "%%", "a:b c"}) {
    const Jar back = ReadText(WriteText({{{"DESCRIPTION", text}}}));
    ASSERT_EQ(back.size(), 1u) << text;
    EXPECT_EQ(decode::String(back[0].at("DESCRIPTION")), text);
  }
}

// The line that starts with a colon is a continuation, not a field without a name: it joins VETOES
// with one space, giving "No. : GET".
TEST(Write, FilesWrittenBeforeStillRead) {
  // What the writer has always written for values it folded safely.
  EXPECT_EQ(ReadText("   Name: a small cat\n"
                     " Vetoes: DROP\u2192No.\n"
                     "       : GET\u2192Not you.\n"
                     "   Long: one two\n"
                     "         three\n\nA cat.\n%%\n"),
            (Jar{{{"NAME", "a small cat"},
                  {"VETOES", "DROP\u2192No. : GET\u2192Not you."},
                  {"LONG", "one two three"},
                  {"DESCRIPTION", "A cat."}}}));
}

// Random values of every encoder, built from the pieces that have broken
// folds before, read back to what they were (raw data for one-line values
// with single spaces, the decoded value for the rest).
TEST(Write, RandomEncodedValuesReadBack) {
  // A fixed seed, so a failing round fails again on the next run.
  std::mt19937 rng(20261221);
  const std::vector<std::string> pieces = {"%%",
                                           "//",
                                           "a:",
                                           "x:y",
                                           ":",
                                           ": ",
                                           "http://h",
                                           "w",
                                           "word",
                                           "\u00a0",
                                           "\t",
                                           "%",
                                           "/",
                                           "\u2192",
                                           "->",
                                           "!",
                                           "\u2420",
                                           "\u00e9",
                                           "wwwwwwwwwwwwwwwwwwww",
                                           "Name:"};
  // One to three pieces with nothing between them, so "%" and "%" can form a separator and "a:"
  // and "/" something like a field.
  auto token = [&] {
    std::string s;
    for (int n = 1 + static_cast<int>(rng() % 3); n > 0; --n) {
      s += pieces[rng() % pieces.size()];
    }
    return s;
  };
  // Tokens without white space at their ends, joined by single spaces.
  auto words = [&](int max) {
    std::string s;
    for (int n = 1 + static_cast<int>(rng() % max); n > 0; --n) {
      std::string t(text::TrimSpace(token()));
      // An empty token would leave two spaces in a row, which a fold at that place could not give
      // back.
      if (t.empty()) t = "w";
      if (!s.empty()) s += ' ';
      s += t;
    }
    return s;
  };
  for (int round = 0; round < 2000; ++round) {
    std::vector<std::string> list;
    std::map<std::string, std::string> pairs;
    for (int n = static_cast<int>(rng() % 6); n > 0; --n) {
      list.push_back(words(6));
      // The key is left untrimmed, unlike the words, and a repeated key replaces the earlier pair,
      // so `pairs` may be smaller than `list`.
      pairs[token()] = words(6);
    }
    const std::string plain = words(40);
    // INTEGER widens the unsigned random number to 64 bits before subtracting 2^30, so it can be
    // negative without wrapping.
    const Record record = {
        {"STRING", encode::String(plain)},
        {"BYTES", encode::Bytes(plain)},
        {"KEYWORD", encode::Keyword(plain)},
        {"KEYWORDS", encode::KeywordList(list)},
        {"PAIRS", encode::PairList(pairs, encode::kPairDelimiter)},
        {"STRINGS", encode::StringList(list)},
        {"VETOES", encode::KeyedStringList(pairs, encode::kPairDelimiter)},
        {"INTEGER", encode::Integer(static_cast<int64_t>(rng()) - (1 << 30))},
        {"DESCRIPTION", plain},
    };
    // The second record shows whether anything spilled over a separator.
    const std::string out = WriteText({record, {{"NAME", "next"}}});
    const Jar back = ReadText(out);
    ASSERT_EQ(back.size(), 2u) << out;
    const Record& got = back[0];
    // A continuation line misread as a field would add one here, and one misread as a comment
    // would make a value differ below.
    ASSERT_EQ(got.size(), record.size()) << out;
    // These are values on one line with single spaces, so a fold must be undone to the very same
    // bytes.
    for (const char* raw :
         {"STRING", "BYTES", "KEYWORD", "KEYWORDS", "PAIRS", "INTEGER"}) {
      EXPECT_EQ(got.at(raw), record.at(raw)) << raw << "\n" << out;
    }
    // Both sides are decoded, so what the encoder itself changes does not matter, only what
    // writing and reading do.
    EXPECT_EQ(decode::StringList(got.at("STRINGS")),
              decode::StringList(record.at("STRINGS")))
        << out;
    EXPECT_EQ(decode::KeyedStringList(got.at("VETOES")),
              decode::KeyedStringList(record.at("VETOES")))
        << out;
    // A free text that starts with a "%%" line is indented by one space,
    // which the free text's decoder trims.
    std::string text = got.at("DESCRIPTION");
    std::replace(text.begin(), text.end(), '\n', ' ');
    EXPECT_EQ(decode::String(text), plain) << out;
  }
}

}  // namespace
}  // namespace tarnway::recordjar
