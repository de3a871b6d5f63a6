/*
 * Checks how a Barrier decides who may pass, what its veto says, and how its field is read and
 * written back. The pass and field tests are driven by tables, so one more case is one more row.
 * Tests reach a Barrier on a Thing by asking FindAttr with the Null Barrier, and parse fields
 * through the Null Barrier's Unmarshal. Each test builds its own Things, so the order of tests
 * does not matter.
 */
#include "attr/barrier.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "attr/alias.h"
#include "attr/direction.h"
#include "attr/exits.h"
#include "attr/inventory.h"
#include "attr/name.h"
#include "attr/thing.h"
#include "testing/log_capture.h"
#include "text/strings.h"

namespace tarnway::attr {
namespace {

using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

struct PassCase {
  // Becomes part of the test's name, so it must be unique and use only letters, digits and
  // underscores.
  const char* name;
  std::vector<std::string> aliases;  // empty: the actor has no Alias
  const char* word;
  bool stopped;
};

class BarrierPassTest : public ::testing::TestWithParam<PassCase> {};

TEST_P(BarrierPassTest, DecidesByAliases) {
  const PassCase& c = GetParam();
  // The words are given in lower case here and must still match the actor's aliases.
  has::ThingPtr guard = NewThingWith(
      NewName("a stern guard"), NewBarrier(kWest, {"king"}, {"orc", "goblin"}));
  has::ThingPtr actor = c.aliases.empty() ? NewThingWith(NewName("a ghost"))
                                          : NewThingWith(NewAlias(c.aliases));
  has::VetoPtr veto =
      static_cast<const Barrier&>(guard->FindAttr(Barrier::Null()))
          .Check(*actor, {c.word});
  if (!c.stopped) {
    EXPECT_EQ(veto, nullptr);
    return;
  }
  // Stops the test here on a null veto, since the next lines dereference it.
  ASSERT_NE(veto, nullptr);
  // The command is the word as typed, only upper-cased: "w" gives "W", not "WEST", while the
  // message always spells out the direction.
  EXPECT_EQ(veto->Command(), text::ToUpper(c.word));
  EXPECT_EQ(veto->Message(),
            "You cannot go west, a stern guard is blocking your way.");
}

// An actor in neither list passes, so a filled allow list does not shut others out; it only
// overrides a deny, as for the actor that is both orc and king.
INSTANTIATE_TEST_SUITE_P(
    Actors, BarrierPassTest,
    ::testing::Values(
        PassCase{"Denied", {"orc"}, "west", true},
        PassCase{"DeniedShortWord", {"goblin", "small"}, "w", true},
        PassCase{"AllowWinsOverDeny", {"orc", "king"}, "west", false},
        PassCase{"NamedInNeither", {"elf"}, "west", false},
        PassCase{"NoAliases", {}, "west", false},
        PassCase{"OtherDirection", {"orc"}, "east", false},
        PassCase{"NotADirection", {"orc"}, "look", false}),
    [](const auto& tc) { return std::string(tc.param.name); });

// The blocker's name is used only when it is a Thing in the place; here the message must not say
// "the hall".
TEST(BarrierTest, ABarrierOfTheLocationItselfIsSomething) {
  has::ThingPtr hall = NewThingWith(NewName("the hall"), NewInventory(),
                                    NewExits(), NewBarrier(kUp, {}, {"ORC"}));
  has::ThingPtr orc = NewThingWith(NewAlias({"orc"}));
  has::VetoPtr veto =
      static_cast<const Barrier&>(hall->FindAttr(Barrier::Null()))
          .Check(*orc, {"up"});
  ASSERT_NE(veto, nullptr);
  EXPECT_EQ(veto->Message(),
            "You cannot go up, something is blocking your way.");
}

TEST(BarrierTest, NewBarrierUpperCasesItsWords) {
  auto b = NewBarrier(kDown, {"King", "queen"}, {"orc"});
  EXPECT_THAT(b->Allowed(), UnorderedElementsAre("KING", "QUEEN"));
  EXPECT_THAT(b->Denied(), UnorderedElementsAre("ORC"));
  EXPECT_EQ(b->Direction(), kDown);
}

struct BarrierFieldCase {
  const char* name;
  const char* data;
  const char* want;
  const char* logged;
};

class BarrierFieldTest : public ::testing::TestWithParam<BarrierFieldCase> {};

TEST_P(BarrierFieldTest, ReadsAndWritesBack) {
  tarnway::testing::LogCapture logs;
  has::AttributePtr b = Barrier::Null().Unmarshal(GetParam().data);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->Marshal(), (has::Field{"barrier", GetParam().want}));
  if (*GetParam().logged) {
    EXPECT_TRUE(logs.Contains(GetParam().logged));
  } else {
    EXPECT_THAT(logs.Messages(), IsEmpty());
  }
}

// Keys and words come out sorted and upper-cased, so "king,Guard" returns as "GUARD,KING". A field
// without an exit key reads as north, and an unknown key is logged and dropped while the rest of
// the field is kept.
INSTANTIATE_TEST_SUITE_P(
    Fields, BarrierFieldTest,
    ::testing::Values(
        BarrierFieldCase{"Full", "exit→w allow→king,Guard deny→orc",
                         "ALLOW→GUARD,KING DENY→ORC EXIT→WEST", ""},
        BarrierFieldCase{"EmptySetsWriteTheKeyAlone", "exit→sw",
                         "ALLOW DENY EXIT→SOUTHWEST", ""},
        BarrierFieldCase{"EmptyWordsDropped", "deny→,orc,,troll,",
                         "ALLOW DENY→ORC,TROLL EXIT→NORTH", ""},
        BarrierFieldCase{"UnknownKey", "exit→e colour→red",
                         "ALLOW DENY EXIT→EAST",
                         "Barrier.unmarshal unknown attribute: \"COLOUR\": "
                         "\"RED\""}),
    [](const auto& tc) { return std::string(tc.param.name); });

}  // namespace
}  // namespace tarnway::attr
