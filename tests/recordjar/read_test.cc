/*
 * Checks how Read turns text into a Jar, a list of records that map upper-case field names to
 * data. A record consists of field lines, optionally followed by free text, which is stored under
 * a name the caller passes in. The table covers the line rules, and the later tests cover line
 * endings, odd bytes, very long lines and streams that fail. Read is expected to keep what it can
 * and not throw, even when the stream breaks off.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <streambuf>
#include <string>

#include "recordjar/recordjar.h"

namespace tarnway::recordjar {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;
using namespace std::string_literals;

Jar ReadText(const std::string& text,
             std::string_view freetext = "description") {
  std::istringstream in(text);
  return Read(in, freetext);
}

// The name becomes the last part of the test's name, so it must be unique and made of letters,
// digits or underscores.
struct ReadCase {
  std::string name;
  std::string input;
  Jar want;
};

// A "%%" line, blanks around it allowed, ends a record, and records without data are dropped.
// Outside free text a line with a name and colon starts a field, even when indented. Other lines
// continue the field before them, trimmed and joined by one space, so "Name:" followed by "   Bob"
// gives " Bob". A repeated name is joined the same way, and comment lines are skipped.
class ReadTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadTest, Reads) {
  EXPECT_EQ(ReadText(GetParam().input), GetParam().want);
}

// Free text starts at a blank line, at text before any field, or at a line with the free text's
// own name, which is kept whole. From there on only "%%" at the very start of a line ends it;
// fields, comments and an indented "%%" are plain text. After fields the first blank line is just
// the divider: three blank lines leave "\n\n" before the text. At the start of a record the blank
// line belongs to the text. White space at the end is trimmed.
INSTANTIATE_TEST_SUITE_P(
    Lines, ReadTest,
    ::testing::Values(
        ReadCase{"Empty", "", {}},
        ReadCase{
            "OnlyCommentsAndSeparators", "// one\n%%\n  // two\n%%\n%%\n", {}},
        ReadCase{"AllCommentRecordDropped",
                 "// a\n// b\n%%\nName: x\n",
                 {{{"NAME", "x"}}}},
        ReadCase{"SeparatorWithTrailingBlanks",
                 "Name: a\n%%   \nName: b\n",
                 {{{"NAME", "a"}}, {{"NAME", "b"}}}},
        ReadCase{"SeparatorWithWordIsData",
                 "Name: a\n%% end\n",
                 {{{"NAME", "a %% end"}}}},
        ReadCase{"IndentedSeparatorOutsideFreeText",
                 "Name: a\n   %%\nName: b\n",
                 {{{"NAME", "a"}}, {{"NAME", "b"}}}},
        ReadCase{"ManySeparators",
                 "%%\n%%\nName: a\n%%\n%%\n%%\n",
                 {{{"NAME", "a"}}}},
        ReadCase{"NamesUpperCased",
                 "nAmE: Bob\nzone.Links: x\n",
                 {{{"NAME", "Bob"}, {"ZONE.LINKS", "x"}}}},
        ReadCase{"DataKeepsCaseAndInnerSpacing",
                 "Name:   a  small   cat  \n",
                 {{{"NAME", "a  small   cat"}}}},
        ReadCase{"EmptyField", "Name:\n", {{{"NAME", ""}}}},
        ReadCase{"ContinuationOfEmptyField",
                 "Name:\n   Bob\n",
                 {{{"NAME", " Bob"}}}},
        ReadCase{"ContinuationLinesJoinedWithSpaces",
                 "Name: a\n  b\n\tc\n",
                 {{{"NAME", "a b c"}}}},
        ReadCase{"RepeatedNameJoined",
                 "Name: a\nAlias: x\nName: b\n",
                 {{{"NAME", "a b"}, {"ALIAS", "x"}}}},
        ReadCase{"ContinuationWithColonStartsField",
                 "Name: a\n   note: more\n",
                 {{{"NAME", "a"}, {"NOTE", "more"}}}},
        ReadCase{"ColonWithoutNameIsData",
                 "Vetoes: GET->x\n       : DROP->y\n",
                 {{{"VETOES", "GET->x : DROP->y"}}}},
        ReadCase{"CommentBetweenFieldAndContinuation",
                 "Name: a\n// note\n  b\n",
                 {{{"NAME", "a b"}}}},
        ReadCase{"CommentAfterName", "Name: // x\n", {{{"NAME", "// x"}}}},
        ReadCase{"TextAtStartBeginsFreeText",
                 "A cat.\nName: x\n",
                 {{{"DESCRIPTION", "A cat.\nName: x"}}}},
        ReadCase{"BlankAtStartBeginsFreeText",
                 "\nName: x\n%%\nName: y\n",
                 {{{"DESCRIPTION", "\nName: x"}}, {{"NAME", "y"}}}},
        ReadCase{"BlankOnlyRecord", "\n%%\n", {{{"DESCRIPTION", ""}}}},
        ReadCase{
            "FreeTextLinesThatLookLikeOthers",
            "Name: a\n\nText\n  %%\n// x\nAlias: y\n%%\nName: b\n",
            {{{"NAME", "a"}, {"DESCRIPTION", "Text\n  %%\n// x\nAlias: y"}},
             {{"NAME", "b"}}}},
        ReadCase{"OneBlankBeforeText",
                 "Name: a\n\nText\n",
                 {{{"NAME", "a"}, {"DESCRIPTION", "Text"}}}},
        ReadCase{"BlankLinesBeforeAndInsideText",
                 "Name: a\n\n\n\n  Indented\n\nEnd  \n",
                 {{{"NAME", "a"}, {"DESCRIPTION", "\n\n  Indented\n\nEnd"}}}},
        ReadCase{"FreeTextNameOutsideFreeText",
                 "Name: a\nDescription: A cat.\n",
                 {{{"NAME", "a"}, {"DESCRIPTION", "Description: A cat."}}}},
        ReadCase{"NoFinalLineFeed",
                 "Name: a\nAlias: b",
                 {{{"NAME", "a"}, {"ALIAS", "b"}}}},
        ReadCase{"UnicodeTrailingSpaceTrimmed",
                 "Name: a\u00a0\u3000\n",
                 {{{"NAME", "a"}}}}),
    [](const auto& p) { return p.param.name; });

TEST(Read, FreeTextNameIsUpperCased) {
  EXPECT_THAT(
      ReadText("Greeting text\n", "server.greeting"),
      ElementsAre(ElementsAre(Pair("SERVER.GREETING", "Greeting text"))));
}

TEST(Read, CrLfReadsLikeLf) {
  // Mixes a comment, fields, a continuation, free text with blank lines and a last line without
  // line feed.
  const std::string lf =
      "// zone\n%%\nName: a\n  b\nAlias: x\n\n\n  Text\n\nMore\n%%\n"
      "\nfree\n%%\nName: c";
  std::string crlf;
  for (char c : lf) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  const Jar want = ReadText(lf);
  // Guards against two jars that are equal because both are empty.
  ASSERT_EQ(want.size(), 3u);
  EXPECT_EQ(ReadText(crlf), want);
}

TEST(Read, NulBytesAreData) {
  // The s suffix keeps the bytes after the first NUL, where a plain C string would end. The last
  // line holds a single NUL and is data, not a blank line, so it is joined with a space instead of
  // starting free text.
  EXPECT_THAT(ReadText("Na\0me: a\0b\n  \0c\n\0\n"s),
              ElementsAre(ElementsAre(Pair("NA\0ME"s, "a\0b \0c \0"s))));
}

TEST(Read, InvalidUtf8IsKept) {
  // Upper-casing must pass over the invalid byte in the name, and the lone C3 counts as
  // continuation text.
  EXPECT_THAT(ReadText("N\xffme: \xfe\xfa x\n  \xc3\n"),
              ElementsAre(ElementsAre(Pair("N\xffME", "\xfe\xfa x \xc3"))));
}

TEST(Read, LineOfSeveralMegabytes) {
  // 5 << 20 is 5242880 bytes. The field and the record after it show that reading goes on properly
  // behind such a line.
  const std::string big(5 << 20, 'x');
  const Jar jar = ReadText("Name: " + big + "\nAlias: y\n%%\nName: z");
  ASSERT_EQ(jar.size(), 2u);
  EXPECT_EQ(jar[0].at("NAME"), big);
  EXPECT_EQ(jar[0].at("ALIAS"), "y");
  EXPECT_EQ(jar[1].at("NAME"), "z");
}

TEST(Read, RandomBytesNeverFail) {
  // The fixed seed makes a failure repeatable.
  std::mt19937 rng(12345);
  // Bytes biased towards the ones the reader treats specially.
  const std::string special = "\n\r :%/\t\xe2\x80\xa8\xc2\x85\0"s;
  for (int round = 0; round < 20; ++round) {
    std::string input;
    for (int i = 0; i < 20000; ++i) {
      // The lowest bit decides between a special byte and an arbitrary one, and higher bits choose
      // which.
      const unsigned r = rng();
      input += (r & 1) ? special[(r >> 1) % special.size()]
                       : static_cast<char>(r >> 8);
    }
    const Jar jar = ReadText(input);
    // Whatever the input, a record without fields must not reach the jar.
    for (const Record& record : jar) EXPECT_FALSE(record.empty());
  }
}

// Hands out `good` and then fails: throws from underflow, which the stream
// turns into badbit (or rethrows when asked to).
class FailingBuf : public std::streambuf {
 public:
  explicit FailingBuf(std::string good) : good_(std::move(good)) {
    // The whole text is readable at once, so underflow is first called when it is used up.
    setg(good_.data(), good_.data(), good_.data() + good_.size());
  }

 protected:
  int_type underflow() override { throw std::runtime_error("disk gone"); }

 private:
  std::string good_;
};

TEST(Read, StopsAtReadErrorKeepingWhatWasRead) {
  for (bool throws : {false, true}) {
    SCOPED_TRACE(throws ? "stream throws" : "stream sets badbit");
    FailingBuf buf("Name: a\n%%\nName: b\nAli");
    std::istream in(&buf);
    // The stream now rethrows the error instead of just setting badbit, and Read must give the
    // same result.
    if (throws) in.exceptions(std::ios::badbit | std::ios::failbit);
    Jar jar;
    ASSERT_NO_THROW(jar = Read(in, "description"));
    // "Ali" was cut off before its colon, so it reads as a continuation of Name. The unfinished
    // record is kept too.
    EXPECT_THAT(jar, ElementsAre(ElementsAre(Pair("NAME", "a")),
                                 ElementsAre(Pair("NAME", "b Ali"))));
  }
}

TEST(Read, AlreadyFailedStreamGivesEmptyJar) {
  std::istringstream in("Name: a\n");
  // The text is intact but must not be read, since the stream had failed before the call.
  in.setstate(std::ios::badbit);
  EXPECT_TRUE(Read(in, "description").empty());
}

}  // namespace
}  // namespace tarnway::recordjar
