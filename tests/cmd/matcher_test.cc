/*
 * Checks how command words are matched to Things: the phrase matching of Match and MatchAll, and
 * the two parsers for limits, SpecialQualifier and LeadingDigits. The matching cases are table
 * rows: a row's text is split into words, matched against a candidate list taken from a World, and
 * the results are turned into one string to compare with the row. A few separate tests cover what
 * the table cannot express, such as several lists in one call, a UID as the word, or null
 * candidates. The parser tests compare raw values, which explain the positions chosen in the
 * matching rows.
 */
#include "cmd/matcher.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "attr/alias.h"
#include "attr/thing.h"

namespace tarnway::cmd {
namespace {

// Runs of spaces and spaces at either end yield no empty words, and an empty line yields an empty
// vector, which is how a row says that nothing is unused.
std::vector<std::string> split(std::string_view line) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size()) {
    size_t j = line.find(' ', i);
    if (j == std::string_view::npos) j = line.size();
    if (j > i) words.emplace_back(line.substr(i, j - i));
    // Steps over the space just found. At the last word j is line.size(), so i ends one past it
    // and the loop stops.
    i = j + 1;
  }
  return words;
}

// A leading + marks a qualifier, which narrows a choice but does not name the Thing by itself: RED
// alone is unknown, while RED BALL can match.
has::ThingPtr thing(std::vector<std::string> alias_words) {
  return attr::NewThingWith(attr::NewAlias(alias_words));
}

// Candidates of the worked examples, and three balls for the limits.
struct World {
  // Members are initialised in the order declared, so the Things must stay above the lists and the
  // label map that are built from them.
  has::ThingPtr red = thing({"ball", "+red"});
  has::ThingPtr blue = thing({"ball", "+blue"});
  has::ThingPtr apple = thing({"apple"});
  has::ThingPtr small_red = thing({"ball", "+small", "+red"});
  has::ThingPtr big_red = thing({"ball", "+big", "+red"});
  has::ThingPtr big_blue = thing({"ball", "+big", "+blue"});
  // This qualifier is bound to one alias: SHINY counts before ORB but not before another alias of
  // the list, as the two kShiny rows show.
  has::ThingPtr shiny = thing({"+shiny:orb"});

  std::vector<has::ThingPtr> worked{red, blue, apple};
  std::vector<has::ThingPtr> balls{small_red, big_red, big_blue};

  // Keyed by address, so Things are told apart even where their aliases overlap. A new candidate
  // needs an entry here, or the at() call in describe throws.
  std::map<const has::Thing*, std::string> labels{
      {red.get(), "red"},         {blue.get(), "blue"},
      {apple.get(), "apple"},     {small_red.get(), "small red"},
      {big_red.get(), "big red"}, {big_blue.get(), "big blue"},
      {shiny.get(), "shiny"}};

  // A Thing by its label, ?word for Unknown, !word for NotEnough.
  std::string describe(const std::vector<Result>& results) const {
    std::string out;
    for (const Result& r : results) {
      if (!out.empty()) out += ", ";
      // Adds up three booleans: a well-formed result has exactly one of the three fields set. Any
      // other sum puts a marker in the text, so the comparison fails.
      int set =
          (r.Thing != nullptr) + !r.Unknown.empty() + !r.NotEnough.empty();
      if (set != 1) out += "(bad result)";
      if (r.Thing) out += labels.at(r.Thing.get());
      if (!r.Unknown.empty()) out += "?" + r.Unknown;
      if (!r.NotEnough.empty()) out += "!" + r.NotEnough;
    }
    return out;
  }
};

enum class Set { kWorked, kBalls, kShiny };

struct MatchCase {
  const char* name;
  Set set;
  const char* words;
  const char* results;  // see World::describe
  const char* unused;   // Match only; ignored for MatchAll cases
  bool all;             // MatchAll instead of Match
};

// GoogleTest builds a new fixture for every row, so no row sees Things from another.
class MatchTest : public ::testing::TestWithParam<MatchCase> {
 protected:
  World world_;
};

TEST_P(MatchTest, Results) {
  const MatchCase& c = GetParam();
  // A named local, because the reference below binds to one of three lists without copying and
  // must not outlive it.
  std::vector<has::ThingPtr> shiny_list{world_.apple, world_.shiny};
  const std::vector<has::ThingPtr>& list = c.set == Set::kWorked ? world_.worked
                                           : c.set == Set::kBalls ? world_.balls
                                                                  : shiny_list;
  std::vector<std::string> words = split(c.words);
  if (c.all) {
    EXPECT_EQ(world_.describe(MatchAll(words, list)), c.results);
  } else {
    auto [results, unused] = Match(words, list);
    EXPECT_EQ(world_.describe(results), c.results);
    EXPECT_EQ(unused, split(c.unused));
  }
}

// Phrases are read from the right: the last word must be an alias, then the words before it narrow
// the choice until one does not fit. In GREEN BIG BALL, BALL finds three, BIG leaves big red and
// big blue, and GREEN stops the reading and stays unused. With no limit the first one left is
// taken, here big red. MatchAll goes on with the leftover words as further phrases, joins
// neighbouring unknown words into one result, and keeps a Thing named twice only at its last
// place: ALL BALL APPLE RED BALL gives blue, apple, red.
const MatchCase kMatchCases[] = {
    // The worked examples.
    {"Alias", Set::kWorked, "BALL", "red", "", false},
    {"Qualifier", Set::kWorked, "BLUE BALL", "blue", "", false},
    {"Ordinal", Set::kWorked, "2ND BALL", "blue", "", false},
    {"AllOfAlias", Set::kWorked, "ALL BALL", "red, blue", "", false},
    {"OrdinalPastLast", Set::kWorked, "3RD BALL", "!BALL", "", false},
    {"UnknownQualifierLeft", Set::kWorked, "GREEN BALL", "red", "GREEN", false},
    {"OtherAliasLeft", Set::kWorked, "APPLE BALL", "red", "APPLE", false},
    {"Unknown", Set::kWorked, "XYZZY", "?XYZZY", "", false},
    {"UnknownKeepsEarlierWords", Set::kWorked, "BIG XYZZY", "?XYZZY", "BIG",
     false},
    {"NoWords", Set::kWorked, "", "", "", false},
    {"LimitAloneIsAlias", Set::kWorked, "ALL", "?ALL", "", false},
    {"LimitAfterAlias", Set::kWorked, "BALL 2", "?2", "BALL", false},
    {"QualifierNotAnAlias", Set::kWorked, "RED", "?RED", "", false},
    {"WordBeforeLimitLeft", Set::kWorked, "APPLE 2ND BALL", "blue", "APPLE",
     false},
    // Limits with three balls.
    {"CountTwo", Set::kBalls, "2 BALL", "small red, big red", "", false},
    {"CountAboveCandidates", Set::kBalls, "5 BALL",
     "small red, big red, big blue", "", false},
    {"CountZero", Set::kBalls, "0 BALL", "!BALL", "", false},
    {"Range", Set::kBalls, "2-5 BALL", "big red, big blue", "", false},
    {"RangeReversed", Set::kBalls, "3-2 BALL", "big red, big blue", "", false},
    {"RangeFromZero", Set::kBalls, "0-3 BALL", "small red, big red, big blue",
     "", false},
    {"RangePastLast", Set::kBalls, "4-6 BALL", "!BALL", "", false},
    {"OrdinalZero", Set::kBalls, "0TH BALL", "!BALL", "", false},
    {"FourthOfThree", Set::kBalls, "4TH BALL", "!BALL", "", false},
    {"SuffixNotChecked", Set::kBalls, "2ST BALL", "big red", "", false},
    {"OneTh", Set::kBalls, "1TH BALL", "small red", "", false},
    {"HugeNumberCapped", Set::kBalls, "123456789012345678901234567890TH BALL",
     "!BALL", "", false},
    {"HugeCountIsAll", Set::kBalls, "99999999999 BALL",
     "small red, big red, big blue", "", false},
    {"BadSuffixIsNoLimit", Set::kBalls, "2XX BALL", "small red", "2XX", false},
    {"TwoQualifiers", Set::kBalls, "BIG RED BALL", "big red", "", false},
    {"QualifiersAnyOrder", Set::kBalls, "RED BIG BALL", "big red", "", false},
    {"QualifierStopsNarrowing", Set::kBalls, "GREEN BIG BALL", "big red",
     "GREEN", false},
    {"LimitAfterQualifier", Set::kBalls, "2ND RED BALL", "big red", "", false},
    {"AllOfQualified", Set::kBalls, "ALL BIG BALL", "big red, big blue", "",
     false},
    {"BoundQualifier", Set::kShiny, "SHINY ORB", "shiny", "", false},
    {"BoundQualifierOtherAlias", Set::kShiny, "SHINY APPLE", "apple", "SHINY",
     false},
    // MatchAll.
    {"AllTwoPhrases", Set::kWorked, "APPLE BALL", "apple, red", "", true},
    {"AllUnknownQualifier", Set::kWorked, "GREEN BALL", "?GREEN, red", "",
     true},
    {"AllUnknownWordsJoin", Set::kWorked, "XYZZY PLUGH", "?XYZZY PLUGH", "",
     true},
    {"AllThreeUnknownJoin", Set::kWorked, "BIG RED XYZZY", "?BIG RED XYZZY", "",
     true},
    {"AllUnknownAfterThing", Set::kWorked, "BALL XYZZY", "red, ?XYZZY", "",
     true},
    {"AllNotEnoughInFront", Set::kWorked, "3RD BALL APPLE", "!BALL, apple", "",
     true},
    {"AllNamedTwiceOnce", Set::kWorked, "BALL BALL", "red", "", true},
    {"AllLastNamingWins", Set::kWorked, "ALL BALL APPLE RED BALL",
     "blue, apple, red", "", true},
    {"AllLimitAfterAlias", Set::kBalls, "BALL 2", "small red, ?2", "", true},
    {"AllNoWords", Set::kWorked, "", "", "", true},
};

// The row's name becomes part of the test name, so it must be unique and hold only letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, MatchTest, ::testing::ValuesIn(kMatchCases),
                         [](const auto& p) { return p.param.name; });

// The lists act as one long list, and ordinals count across them. With second before first the
// balls are red then blue, so 2ND BALL is blue.
TEST(MatchListsTest, ListsJoinInOrder) {
  World w;
  std::vector<has::ThingPtr> first{w.apple, w.blue};
  std::vector<has::ThingPtr> second{w.red};
  auto [results, unused] = Match(split("ALL BALL"), first, second);
  EXPECT_EQ(w.describe(results), "blue, red");
  EXPECT_EQ(w.describe(MatchAll(split("APPLE 2ND BALL"), second, first)),
            "apple, blue");
}

TEST(MatchListsTest, UidNamesTheThing) {
  World w;
  auto [results, unused] =
      Match(std::vector<std::string>{w.apple->UID()}, w.worked);
  EXPECT_EQ(w.describe(results), "apple");
}

TEST(MatchListsTest, CandidateWithoutAliasNeverMatches) {
  World w;
  // Both the Thing without an alias and the null pointer are passed over, even under ALL, and the
  // search still reaches red behind them.
  std::vector<has::ThingPtr> list{attr::NewThing(), nullptr, w.red};
  auto [results, unused] = Match(split("ALL BALL"), list);
  EXPECT_EQ(w.describe(results), "red");
}

TEST(MatchListsTest, ResultStandsInForItsThing) {
  World w;
  auto [results, unused] = Match(split("APPLE"), w.worked);
  // ASSERT rather than EXPECT, since indexing an empty vector below would be undefined.
  ASSERT_EQ(results.size(), 1u);
  const Result& r = results[0];
  EXPECT_TRUE(r);
  EXPECT_EQ(r->UID(), w.apple->UID());
  EXPECT_EQ(&*r, w.apple.get());
  const has::ThingPtr& as_ptr = r;
  EXPECT_EQ(as_ptr, w.apple);
}

struct LimitCase {
  const char* word;
  Limit want;
};

class SpecialQualifierTest : public ::testing::TestWithParam<LimitCase> {};

TEST_P(SpecialQualifierTest, Limit) {
  // The word is streamed into the message because these cases have no names, only index numbers.
  EXPECT_EQ(SpecialQualifier(GetParam().word), GetParam().want)
      << GetParam().word;
}

constexpr int64_t kAll = Limit::kUnbounded;
// A limit is a half-open range of zero-based positions: 2ND is {1, 2}, 2-5 is {1, 5}, and a count
// of 3 is {0, 3}. Reversed ends are swapped, so 5-2 equals 2-5. {-1, -1} means the word is no
// limit, whereas 0TH gives {-1, 0}, a limit that selects nothing. Lower case is not recognised.
const LimitCase kLimitCases[] = {
    {"ALL", {0, kAll}},  {"3", {0, 3}},
    {"0", {0, 0}},       {"2ND", {1, 2}},
    {"1ST", {0, 1}},     {"3RD", {2, 3}},
    {"4TH", {3, 4}},     {"1TH", {0, 1}},
    {"0TH", {-1, 0}},    {"2-5", {1, 5}},
    {"5-2", {1, 5}},     {"0-3", {-1, 3}},
    {"7-7", {6, 7}},     {"12345678", {0, 9999999}},
    {"all", {-1, -1}},   {"ALLX", {-1, -1}},
    {"", {-1, -1}},      {"X3", {-1, -1}},
    {"-3", {-1, -1}},    {"3-", {-1, -1}},
    {"3-X", {-1, -1}},   {"3-4X", {-1, -1}},
    {"3-4-5", {-1, -1}}, {"3X", {-1, -1}},
    {"3RDX", {-1, -1}},  {"3T", {-1, -1}},
    {"2nd", {-1, -1}},
};

INSTANTIATE_TEST_SUITE_P(Words, SpecialQualifierTest,
                         ::testing::ValuesIn(kLimitCases));

// The second number counts the digits read, leading zeros included, so in 042ND the suffix starts
// at index 3. A count of 0 means there were no digits. The value stops at 9999999, but the count
// goes on through the remaining digits, so a huge number cannot overflow and its suffix can still
// be found.
TEST(LeadingDigitsTest, ValueAndCount) {
  EXPECT_EQ(LeadingDigits(""), (std::pair<int64_t, size_t>{0, 0}));
  EXPECT_EQ(LeadingDigits("X1"), (std::pair<int64_t, size_t>{0, 0}));
  EXPECT_EQ(LeadingDigits("042ND"), (std::pair<int64_t, size_t>{42, 3}));
  EXPECT_EQ(LeadingDigits("9999999"), (std::pair<int64_t, size_t>{9999999, 7}));
  EXPECT_EQ(LeadingDigits("10000000"),
            (std::pair<int64_t, size_t>{9999999, 8}));
  EXPECT_EQ(LeadingDigits("99999999999999999999999"),
            (std::pair<int64_t, size_t>{9999999, 23}));
}

}  // namespace
}  // namespace tarnway::cmd
