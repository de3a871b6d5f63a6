/*
 * Checks how State splits a typed line into an upper case command word, the words the command
 * works on and the input kept as typed. A table of lines drives one parameterized test, which
 * builds a State from each line and compares the three results. Two plain tests follow: one
 * tokenizes a second line on the same State, the other calls the stop word helpers directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cmd/internal/stop_words.h"
#include "cmd/state.h"

namespace tarnway::cmd {
namespace {

using Words = std::vector<std::string>;

struct TokenCase {
  const char* name;
  const char* line;
  const char* cmd;
  Words words;
  Words input;
};

class TokenizeTest : public ::testing::TestWithParam<TokenCase> {};

TEST_P(TokenizeTest, Splits) {
  const TokenCase& c = GetParam();
  State s(nullptr, c.line);
  EXPECT_EQ(s.cmd, c.cmd);
  EXPECT_EQ(s.words, c.words);
  EXPECT_EQ(s.input, c.input);
}

// Stop words leave words but stay in input, and input loses the first typed word whether or not
// that is the command. So "a say hello" gives SAY and HELLO, while input still holds "say" and
// "hello". A line of nothing but stop words loses nothing from input and gets "Eh?" as its
// command.
const TokenCase kTokenCases[] = {
    {"Empty", "", "", {}, {}},
    {"OnlySpaces", "   \t ", "", {}, {}},
    {"OneWord", "look", "LOOK", {}, {}},
    {"MixedCase", "Look", "LOOK", {}, {}},
    {"ShortWord", "l", "L", {}, {}},
    {"OnlyStopWord", "the", "Eh?", {}, {"the"}},
    {"OnlyStopWords", "A an THE", "Eh?", {}, {"A", "an", "THE"}},
    {"StopWordFirst", "a look", "LOOK", {}, {"look"}},
    {"InputLosesFirstTypedWord",
     "a say hello",
     "SAY",
     {"HELLO"},
     {"say", "hello"}},
    {"StopWordsDropped",
     "get the Red ball",
     "GET",
     {"RED", "BALL"},
     {"the", "Red", "ball"}},
    {"AllElevenStopWords",
     "put a an from in into of out some the to with ball",
     "PUT",
     {"BALL"},
     {"a", "an", "from", "in", "into", "of", "out", "some", "the", "to", "with",
      "ball"}},
    {"StopWordAnyCase",
     "GET Some Coins INTO the BoX",
     "GET",
     {"COINS", "BOX"},
     {"Some", "Coins", "INTO", "the", "BoX"}},
    {"RunsOfWhiteSpace", "  get\t\tball  \r\n", "GET", {"BALL"}, {"ball"}},
    {"UnicodeWhiteSpace",
     "get\u00a0ball\u3000now\u2028",
     "GET",
     {"BALL", "NOW"},
     {"ball", "now"}},
    {"UnicodeUpperCase", "say \u00e9lan", "SAY", {"\u00c9LAN"}, {"\u00e9lan"}},
    {"QuoteWord",
     "\" hello there",
     "\"",
     {"HELLO", "THERE"},
     {"hello", "there"}},
    {"DollarWord", "$poof", "$POOF", {}, {}},
    {"SlashWord", "/prompt 3", "/PROMPT", {"3"}, {"3"}},
    {"PunctuationKept",
     "say hello, world!",
     "SAY",
     {"HELLO,", "WORLD!"},
     {"hello,", "world!"}},
};

INSTANTIATE_TEST_SUITE_P(Lines, TokenizeTest, ::testing::ValuesIn(kTokenCases),
                         [](const auto& p) { return p.param.name; });

// A line without words clears input but leaves cmd and words from the line before.
TEST(TokenizeTest, LineWithoutWordsKeepsCommand) {
  State s(nullptr, "get ball");
  s.tokenizeInput("   ");
  EXPECT_EQ(s.cmd, "GET");
  EXPECT_EQ(s.words, Words{"BALL"});
  EXPECT_TRUE(s.input.empty());
}

TEST(StopWordsTest, RemoveKeepsOrder) {
  // The expected Words needs its own parentheses, since the preprocessor would split the macro's
  // arguments at the comma inside the braces.
  EXPECT_EQ(internal::RemoveStopWords({"The", "red", "OF", "ball", "with"}),
            (Words{"red", "ball"}));
  EXPECT_TRUE(internal::IsStopWord("WITH"));
  EXPECT_FALSE(internal::IsStopWord("at"));
  EXPECT_FALSE(internal::IsStopWord(""));
}

}  // namespace
}  // namespace tarnway::cmd
