// Assembling one zone: what each problem logs, how templates nest, and how
// copies are placed into locations, in play or waiting for their reset.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "attr/description.h"
#include "attr/locate.h"
#include "attr/thing.h"
#include "zones_fixture.h"

namespace tarnway::zones {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using namespace std::chrono_literals;

// The logged problems only: without the step headings and the lines that
// report progress.
std::vector<std::string> Problems(const std::vector<std::string>& logged) {
  // Sorts by prefix alone and keeps the logged order: "  Linking exits" is dropped, "[Record 1]:
  // Not added to zone, no reference found" stays. A new problem message that starts with two
  // spaces or one of these words would vanish from the comparison, and its test could no longer
  // see it.
  std::vector<std::string> out;
  for (const std::string& m : logged) {
    if (m.starts_with("  ") || m.starts_with("Loading ") ||
        m.starts_with("Loaded ") || m.starts_with("Searching ") ||
        m.starts_with("Finished ")) {
      continue;
    }
    out.push_back(m);
  }
  return out;
}

// The closing %% ends the header record, so a case's text starts with its own first record.
// Messages count from there, beginning at 0: with L1 first, the next record is reported as Record
// 1.
constexpr const char* kHeader = "Zone: Test\nRef: TEST\n%%\n";

struct RuleCase {
  // Becomes part of the test's name, so only letters, digits and underscores will do, and no two
  // cases may share one.
  std::string name;
  std::string records;  // after the header
  // In the order they are logged. The match is exact, so an extra, missing or swapped message
  // fails the case.
  std::vector<std::string> problems;
};

class RuleTest : public ZonesFixture,
                 public ::testing::WithParamInterface<RuleCase> {};

TEST_P(RuleTest, LogsEachProblemOnce) {
  WriteZone("a.wrj", std::string(kHeader) + GetParam().records);
  EXPECT_THAT(Problems(LoadLogged()), ElementsAreArray(GetParam().problems));
  // A problem in one record must not cost the whole zone: it is still registered under its
  // reference.
  EXPECT_EQ(Zones().count("TEST"), 1u);
}

// A record with an Exits field, even an empty one, becomes a location; one without is a template,
// which is why an exit to BALL counts as missing. References are compared in upper case, so l1
// duplicates L1. For the recursive cases the order of linking decides which message appears. In
// MutualInventories, A's record is linked first and takes B in, so it is B's attempt to hold A
// that is refused. In MutualLocations A first goes into B, and then B cannot go into A.
INSTANTIATE_TEST_SUITE_P(
    Rules, RuleTest,
    ::testing::Values(
        RuleCase{"RecordWithoutRef",
                 "Ref: L1\nExits:\n%%\nName: lost\n%%\nRef: L2\nExits:\n",
                 {"[Record 1]: Not added to zone, no reference found"}},
        RuleCase{"UnknownFieldNamesTheRecord",
                 "Ref: L1\nExits:\n%%\nRef: L2\nExits:\nColour: red\n",
                 {"[Record: 1] Unknown attribute: COLOUR"}},
        RuleCase{"DuplicateLocation",
                 "Ref: L1\nExits:\n%%\nRef: l1\nExits:\n",
                 {"[Record 1] Warning: overwriting duplicate location "
                  "reference L1"}},
        RuleCase{"DuplicateTemplate",
                 "Ref: L1\nExits:\n%%\nRef: BALL\n%%\nRef: BALL\n",
                 {"[Record 2] Warning: overwriting duplicate reference BALL"}},
        RuleCase{"InvalidDirection",
                 "Ref: L1\nExits: forward:L2 N:L2\n%%\nRef: L2\nExits:\n",
                 {"Location L1: invalid direction ignored FORWARD"}},
        RuleCase{"ExitToMissingLocation",
                 "Ref: L1\nExits: N:L9 U:BALL\n%%\nRef: BALL\n",
                 {"Location L1: cannot link north exit to missing ref L9",
                  "Location L1: cannot link up exit to missing ref BALL"}},
        RuleCase{"TemplateInventoryReferences",
                 "Ref: L1\nExits:\n%%\nRef: BAG\nInventory: NOTHING L1 !BALL\n"
                 "%%\nRef: BALL\n",
                 // A location is skipped quietly; "!" does not belong here.
                 {"Invalid Inventory reference: ref not found !BALL",
                  "Invalid Inventory reference: ref not found NOTHING"}},
        RuleCase{"LocationInventoryReferences",
                 "Ref: L1\nExits:\nInventory: !NOTHING L2 BALL\n%%\n"
                 "Ref: L2\nExits:\n%%\nRef: BALL\n",
                 {"Invalid Inventory reference: ref not found NOTHING",
                  "Invalid Inventory reference: ref not found L2"}},
        RuleCase{"LocationReferenceToNothing",
                 "Ref: L1\nExits:\n%%\nRef: BALL\nLocation: NOWHERE !GONE L1\n",
                 // Once while templates are linked, once while copying.
                 {"Invalid Location reference, ref not found !GONE",
                  "Invalid Location reference, ref not found NOWHERE",
                  "Invalid Location reference, ref not found GONE",
                  "Invalid Location reference, ref not found NOWHERE"}},
        RuleCase{"InventoryOfItself",
                 "Ref: L1\nExits:\nInventory: BAG\n%%\nRef: BAG\n"
                 "Inventory: BAG\n",
                 {"Recursive Inventory reference: cannot put BAG into BAG"}},
        RuleCase{"LocationOfItself",
                 "Ref: L1\nExits:\nInventory: BAG\n%%\nRef: BAG\n"
                 "Location: BAG\nInventory:\n",
                 {"Recursive Location reference: cannot put BAG into BAG"}},
        RuleCase{"MutualInventories",
                 "Ref: L1\nExits:\nInventory: A B\n%%\nRef: A\nInventory: B\n"
                 "%%\nRef: B\nInventory: A\n",
                 {"Recursive Inventory reference: cannot put A into B"}},
        RuleCase{"MutualLocations",
                 "Ref: L1\nExits:\nInventory: A B\n%%\nRef: A\nLocation: B\n"
                 "%%\nRef: B\nLocation: A\n",
                 {"Recursive Location reference: cannot put B into A"}},
        // Z sits in B and in C; its Locate names only C. Closing the ring
        // Z -> D -> B -> Z must still be refused.
        RuleCase{"RingThroughATemplateInTwoPlaces",
                 "Ref: L1\nExits:\nInventory: Z\n%%\nRef: B\nInventory: Z\n%%\n"
                 "Ref: C\nInventory: Z\n%%\nRef: D\nInventory: B\n%%\n"
                 "Ref: Z\nInventory: D\n",
                 {"Recursive Inventory reference: cannot put D into Z"}}),
    [](const auto& tc) { return tc.param.name; });

using AssembleTest = ZonesFixture;

// Every Thing inside `thing`, at any depth, in play or not.
void Collect(const has::Thing& thing, std::vector<has::ThingPtr>& out) {
  // Goes depth first and lists a container before what it holds, so callers can rely on positions
  // in out. There is no guard against cycles: a Thing that held itself at some depth would make
  // this recurse without end.
  has::Inventory& inv = attr::FindInventory(thing);
  for (const has::ThingList& list : {inv.Everything(), inv.Disabled()}) {
    for (const has::ThingPtr& t : list) {
      out.push_back(t);
      Collect(*t, out);
    }
  }
}

// The second record replaces the first whole. Only the second L1 has an Inventory, so finding a
// ball there also shows that its fields are linked, and the blue one shows that the same holds for
// templates.
TEST_F(AssembleTest, LaterDuplicateWins) {
  WriteZone("a.wrj", std::string(kHeader) +
                         "Ref: L1\nName: first\nExits:\n%%\n"
                         "Ref: L1\nName: second\nExits:\nInventory: BALL\n%%\n"
                         "Ref: BALL\nName: a red ball\n%%\n"
                         "Ref: BALL\nName: a blue ball\n");
  LoadLogged();
  has::Thing& l1 = Location("TEST", "L1");
  EXPECT_EQ(attr::FindName(l1).Text("?"), "second");
  EXPECT_THAT(Names(Inv(l1).Contents()), ElementsAre("a blue ball"));
}

TEST_F(AssembleTest, EveryThingGetsADescription) {
  WriteZone("a.wrj", std::string(kHeader) +
                         "Ref: L1\nExits:\nInventory: BALL\n%%\n"
                         "Ref: BALL\n\nA ball\nof string.\n");
  LoadLogged();
  has::Thing& l1 = Location("TEST", "L1");
  // L1's record has no description at all, yet the attribute must be found, with empty text. The
  // ball's two lines of free text are joined by a space.
  EXPECT_TRUE(attr::FindDescription(l1).Found());
  EXPECT_EQ(attr::FindDescription(l1).Text(), "");
  has::ThingList items = Inv(l1).Contents();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(attr::FindDescription(*items[0]).Text(), "A ball of string.");
}

TEST_F(AssembleTest, TemplateInTwoLocationsGetsIndependentCopies) {
  // Read before loading, so that the check at the end depends only on what this zone adds.
  const uint64_t things = attr::ThingCount();
  WriteZone("a.wrj", std::string(kHeader) +
                         "Ref: L1\nExits: E:L2\n%%\nRef: L2\nExits: W:L1\n%%\n"
                         "Ref: CAT\nName: a cat\nLocation: L1 L2\n");
  LoadLogged();
  has::Thing& l1 = Location("TEST", "L1");
  has::Thing& l2 = Location("TEST", "L2");
  // Asserted, not expected, because the lines below index the first element.
  ASSERT_EQ(Inv(l1).Contents().size(), 1u);
  ASSERT_EQ(Inv(l2).Contents().size(), 1u);
  has::ThingPtr a = Inv(l1).Contents()[0];
  has::ThingPtr b = Inv(l2).Contents()[0];
  EXPECT_NE(a, b);
  EXPECT_FALSE(a->UID().empty());
  EXPECT_FALSE(b->UID().empty());
  EXPECT_NE(a->UID(), b->UID());
  EXPECT_EQ(a->Ref(), "CAT");
  // Each copy must point at the inventory it lies in. A Locate shared between the copies, or still
  // set as in the template, would fail one of these two checks.
  EXPECT_EQ(attr::FindLocate(*a).Where().get(), &Inv(l1));
  EXPECT_EQ(attr::FindLocate(*b).Where().get(), &Inv(l2));
  // Two locations and two cats are counted; the template is not.
  EXPECT_EQ(attr::ThingCount(), things + 4);
}

TEST_F(AssembleTest, NestedTemplatesAreCopiedWhole) {
  // Uses both ways of nesting: the chest names the bag in its Inventory, while the coin names the
  // bag in its Location. The copy made for L1 must hold the results of both.
  WriteZone("a.wrj", std::string(kHeader) +
                         "Ref: L1\nExits:\nInventory: CHEST\n%%\n"
                         "Ref: CHEST\nName: a chest\nInventory: BAG\n%%\n"
                         "Ref: BAG\nName: a bag\nInventory:\n%%\n"
                         "Ref: COIN\nName: a coin\nLocation: BAG\n");
  LoadLogged();
  std::vector<has::ThingPtr> inside;
  Collect(Location("TEST", "L1"), inside);
  ASSERT_EQ(Names(inside),
            (std::vector<std::string>{"a chest", "a bag", "a coin"}));
  for (const has::ThingPtr& t : inside) {
    EXPECT_FALSE(t->UID().empty()) << t->Ref();  // copies, not templates
    EXPECT_FALSE(t->Freed()) << t->Ref();
  }
  // The links have to lead from copy to copy: the bag copy lies in the chest copy, not in the
  // template it was made from.
  EXPECT_EQ(attr::FindLocate(*inside[1]).Where().get(), &Inv(*inside[0]));
  EXPECT_EQ(attr::FindLocate(*inside[2]).Where().get(), &Inv(*inside[1]));
}

TEST_F(AssembleTest, RefusedRingStillGivesFiniteCopies) {
  // Linked in record order, B and C take Z and D takes B. Z taking D would close the ring and is
  // refused, so the template Z stays empty.
  WriteZone("a.wrj", std::string(kHeader) +
                         "Ref: L1\nExits:\nInventory: Z\n%%\n"
                         "Ref: B\nInventory: Z\n%%\nRef: C\nInventory: Z\n%%\n"
                         "Ref: D\nInventory: B\n%%\nRef: Z\nInventory: D\n");
  LoadLogged();
  std::vector<has::ThingPtr> inside;
  Collect(Location("TEST", "L1"), inside);
  std::vector<std::string> refs;
  for (const has::ThingPtr& t : inside) refs.push_back(std::string(t->Ref()));
  // Only Z itself, with nothing inside. Had the ring been closed, neither a full copy nor Collect
  // could come to an end.
  EXPECT_THAT(refs, ElementsAre("Z"));
}

TEST_F(AssembleTest, PlacedCopiesComeIntoPlayOrWaitForTheirReset) {
  // BALL !BALL places the same template twice, once in play and once waiting. The rat and the cat
  // do the same through Location, with ! on the location's reference.
  WriteZone("a.wrj",
            std::string(kHeader) +
                "Ref: L1\nExits:\nInventory: BALL !BALL\n%%\n"
                "Ref: BALL\nName: a ball\nReset: after:1m\n%%\n"
                "Ref: RAT\nName: a rat\nLocation: !L1\nReset: after:2m\n"
                "%%\n"
                "Ref: CAT\nName: a cat\nLocation: L1\n"
                "Action: after:30s\nOnAction: The cat purrs.\n");
  LoadLogged();
  has::Thing& l1 = Location("TEST", "L1");
  // Copies placed by Inventory come before those placed by Location, so the ball stands ahead of
  // the cat here and ahead of the rat below. The indexes used further down depend on this.
  EXPECT_THAT(Names(Inv(l1).Contents()), ElementsAre("a ball", "a cat"));
  has::ThingList waiting = Inv(l1).Disabled();
  ASSERT_THAT(Names(waiting), ElementsAre("a ball", "a rat"));
  for (const has::ThingPtr& t : waiting) {
    // A waiting copy needs its origin set although it is out of play; its reset later runs with
    // this location as the actor.
    EXPECT_EQ(attr::FindLocate(*t).Origin().get(), &Inv(l1)) << t->Ref();
  }

  // The clock stands at 31s, then 61s, then 121s, each a second past one due time: the cat's
  // action at 30s, the ball's reset at 1m and the rat's at 2m. ScriptedSoFar keeps earlier
  // entries, so the list grows by one each time. The ball in play has the same reset in its record
  // but must add no entry.
  Advance(31s);
  std::vector<Scripted> ran = ScriptedSoFar();
  ASSERT_EQ(ran.size(), 1u);
  EXPECT_EQ(ran[0].input, "$ACTION The cat purrs.");
  EXPECT_EQ(ran[0].actor, Inv(l1).Contents()[1]);

  Advance(30s);  // the disabled ball's reset is due
  ran = ScriptedSoFar();
  ASSERT_EQ(ran.size(), 2u);
  // The reset names its target by UID. The reference BALL would not do, as it also fits the ball
  // already in play.
  EXPECT_EQ(ran[1].input, "$RESET " + waiting[0]->UID());
  EXPECT_EQ(ran[1].actor.get(), &l1);

  Advance(60s);
  ran = ScriptedSoFar();
  ASSERT_EQ(ran.size(), 3u);
  EXPECT_EQ(ran[2].input, "$RESET " + waiting[1]->UID());
}

TEST_F(AssembleTest, DisabledCopyKeepsTheTimeLeftFromItsRecord) {
  WriteZone("a.wrj",
            std::string(kHeader) +
                "Ref: L1\nExits:\nInventory: !BALL\n%%\n"
                "Ref: BALL\nName: a ball\nReset: after:1h due_in:10s\n");
  LoadLogged();
  has::ThingList waiting = Inv(Location("TEST", "L1")).Disabled();
  ASSERT_EQ(waiting.size(), 1u);
  // due_in:10s has to win over after:1h. If the copy started its wait afresh, nothing would have
  // run after 11s and the size check below would fail.
  Advance(11s);
  std::vector<Scripted> ran = ScriptedSoFar();
  ASSERT_EQ(ran.size(), 1u);
  EXPECT_EQ(ran[0].input, "$RESET " + waiting[0]->UID());
}

}  // namespace
}  // namespace tarnway::zones
