#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <streambuf>
#include <string>

#include "recordjar/decode/decode.h"
#include "recordjar/encode/encode.h"
#include "recordjar/recordjar.h"

namespace tarnway::recordjar {
namespace {

using namespace std::string_literals;

std::string WriteText(const Jar& jar,
                      std::string_view freetext = "description") {
  std::ostringstream out;
  Write(jar, out, freetext);
  return out.str();
}

Jar ReadText(const std::string& text) {
  std::istringstream in(text);
  return Read(in, "description");
}

struct WriteCase {
  std::string name;
  Jar jar;
  std::string want;
};

class WriteTest : public ::testing::TestWithParam<WriteCase> {};

TEST_P(WriteTest, Writes) {
  EXPECT_EQ(WriteText(GetParam().jar), GetParam().want);
}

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

TEST(Write, FreeTextNameIsCaseInsensitive) {
  EXPECT_EQ(
      WriteText({{{"description", "Text"}, {"NAME", "x"}}}, "DESCRIPTION"),
      "Name: x\n\nText\n%%\n");
}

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

TEST(Write, VeryLongNameStillReadsBack) {
  const std::string name(100, 'N');
  const std::string out = WriteText({{{name, "some value"}}});
  EXPECT_EQ(ReadText(out), (Jar{{{name, "some value"}}}));
}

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

TEST(Write, EncodedListsDecodeTheSameAfterReadBack) {
  const std::map<std::string, std::string> vetoes = {
      {"GET", "You can't."}, {"DROP", "No!"}, {"PUT", "Not in there."}};
  const std::vector<std::string> actions = {"one", "two words", "three"};
  const Jar jar = {
      {{"VETOES", encode::KeyedStringList(vetoes, encode::kPairDelimiter)},
       {"ACTIONS", encode::StringList(actions)}}};
  const Jar back = ReadText(WriteText(jar));
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(decode::KeyedStringList(back[0].at("VETOES")), vetoes);
  EXPECT_EQ(decode::StringList(back[0].at("ACTIONS")), actions);
}

TEST(Write, AnyBytesWriteAndReadBackWithoutFailing) {
  std::mt19937 rng(99);
  const std::string alphabet = "ab :%/\n\r\t\xe2\x90\xa0\x1b[m\xff\0"s;
  const std::string name_alphabet = "aB./_%\xff";  // names come from code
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
  explicit CountingBuf(bool fail) : fail_(fail) {}
  int writes = 0;

 protected:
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

TEST(Write, OneWritePerRecord) {
  CountingBuf buf(false);
  std::ostream out(&buf);
  Write({{{"NAME", "a"}, {"ALIAS", "b"}}, {}, {{"NAME", "c"}}}, out,
        "description");
  EXPECT_EQ(buf.writes, 2);
}

TEST(Write, WriteErrorsAreIgnored) {
  CountingBuf buf(true);
  std::ostream out(&buf);
  out.exceptions(std::ios::badbit | std::ios::failbit);
  EXPECT_NO_THROW(
      Write({{{"NAME", "a"}}, {{"NAME", "b"}}}, out, "description"));
}

}  // namespace
}  // namespace tarnway::recordjar
