/*
 * Builds small maps of locations and checks how exits are linked, listed, searched outwards in
 * rings, written, copied and dumped. An exit leads to the inventory of a location rather than to
 * its Thing, so the tests link and compare InventoryPtr values and go back through Parent() when
 * they need a name. The tests hold each location in a local handle, because an exit does not keep
 * its destination alive. One test drops such a handle on purpose to see the exit vanish.
 */
#include "attr/exits.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "attr/inventory.h"
#include "attr/name.h"
#include "attr/thing.h"
#include "text/tree/tree.h"

namespace tarnway::attr {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Has both parts a two-way link needs: an inventory for others to lead to and exits to lead back.
has::ThingPtr location(std::string name) {
  return NewThingWith(NewName(std::move(name)), NewInventory(), NewExits());
}

has::InventoryPtr inv(const has::ThingPtr& t) {
  return FindInventory(*t).Ptr();
}

// The reference points into the Thing, so the Thing must outlive its use.
has::Exits& exits(const has::ThingPtr& t) { return FindExits(*t); }

// The names of the locations of each ring.
std::vector<std::vector<std::string>> names(
    const std::vector<std::vector<has::InventoryPtr>>& rings) {
  // An empty ring stays in the result as an empty list, which lets the tests count rings as well
  // as names.
  std::vector<std::vector<std::string>> out;
  for (const auto& ring : rings) {
    out.emplace_back();
    for (const auto& where : ring) {
      out.back().push_back(FindName(*where->Parent()).Text("?"));
    }
  }
  return out;
}

struct SentenceCase {
  const char* name;
  std::vector<uint8_t> exits;
  const char* want;
};

class ExitsSentenceTest : public ::testing::TestWithParam<SentenceCase> {};

TEST_P(ExitsSentenceTest, ListsExits) {
  has::ThingPtr here = location("here");
  has::ThingPtr there = location("there");
  // Each direction leads to the same place, since the sentence depends on the directions alone.
  for (uint8_t d : GetParam().exits) exits(here).Link(d, inv(there));
  EXPECT_EQ(exits(here).List(), GetParam().want);
  // The kept text, asked for twice (made, then found).
  EXPECT_EQ(exits(here).ListText(), GetParam().want);
  EXPECT_EQ(exits(here).ListText(), GetParam().want);
}

// The exits are linked out of order on purpose: down, east, north must still read "north, east and
// down". No exits and a single exit have wordings of their own.
INSTANTIATE_TEST_SUITE_P(
    Sentences, ExitsSentenceTest,
    ::testing::Values(
        SentenceCase{"None", {}, "You can see no immediate exits from here."},
        SentenceCase{
            "One", {kUp}, "The only exit you can see from here is up."},
        SentenceCase{
            "Two", {kWest, kNorth}, "You can see exits north and west."},
        SentenceCase{"Three",
                     {kDown, kEast, kNorth},
                     "You can see exits north, east and down."}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST(ExitsTest, NullExitsLeadNowhere) {
  has::Exits& null = Exits::Null();
  EXPECT_FALSE(null.Found());
  EXPECT_EQ(null.List(), "You can see no immediate exits from here.");
  EXPECT_THAT(null.Surrounding(), IsEmpty());
  has::ThingPtr a = location("A");
  // The Null object is shared, so a link made on it must leave no trace.
  null.Link(kNorth, inv(a));
  EXPECT_EQ(null.LeadsTo(kNorth), nullptr);
  has::ThingPtr plain = NewThingWith(NewName("rock"));
  EXPECT_FALSE(FindExits(*plain).Found());
}

TEST(ExitsTest, AutoLinkLinksBothWaysAndAutoUnlinkClearsBoth) {
  has::ThingPtr a = location("A");
  has::ThingPtr b = location("B");
  // Linking A north to B also sets B south to A. A itself gains no south exit, which the third
  // check below confirms.
  exits(a).AutoLink(kNorth, inv(b));
  EXPECT_EQ(exits(a).LeadsTo(kNorth), inv(b));
  EXPECT_EQ(exits(b).LeadsTo(kSouth), inv(a));
  EXPECT_EQ(exits(a).LeadsTo(kSouth), nullptr);

  // Undone from B although the link was made from A: either end clears both.
  exits(b).AutoUnlink(kSouth);
  EXPECT_EQ(exits(a).LeadsTo(kNorth), nullptr);
  EXPECT_EQ(exits(b).LeadsTo(kSouth), nullptr);
}

// The pit has an inventory but no exits, so there is nowhere to put the way back. AutoUnlink has
// to cope with the same gap.
TEST(ExitsTest, AutoLinkToAPlaceWithoutExitsIsOneWay) {
  has::ThingPtr a = location("A");
  has::ThingPtr pit = NewThingWith(NewName("pit"), NewInventory());
  exits(a).AutoLink(kDown, inv(pit));
  EXPECT_EQ(exits(a).LeadsTo(kDown), inv(pit));
  exits(a).AutoUnlink(kDown);
  EXPECT_EQ(exits(a).LeadsTo(kDown), nullptr);
}

// B appears twice because the list has one entry per exit, not per destination. The order is
// north, east, down, the reverse of the linking order.
TEST(ExitsTest, SurroundingListsEachExitInDirectionOrder) {
  has::ThingPtr a = location("A");
  has::ThingPtr b = location("B");
  has::ThingPtr c = location("C");
  exits(a).Link(kDown, inv(b));
  exits(a).Link(kEast, inv(c));
  exits(a).Link(kNorth, inv(b));
  EXPECT_THAT(exits(a).Surrounding(), ElementsAre(inv(b), inv(c), inv(b)));
}

// Ring 0 is the starting place and ring n holds what is first reached after n steps. B also leads
// back to A, but A is already in ring 0 and does not come up again. Asking for more rings than the
// map has gives an empty one at the end, and a negative count works like 0.
TEST(ExitsTest, RingsOnALine) {
  has::ThingPtr a = location("A");
  has::ThingPtr b = location("B");
  has::ThingPtr c = location("C");
  exits(a).AutoLink(kEast, inv(b));
  exits(b).AutoLink(kEast, inv(c));
  using Rings = std::vector<std::vector<std::string>>;
  EXPECT_EQ(names(exits(a).Within(2, inv(a))), (Rings{{"A"}, {"B"}, {"C"}}));
  EXPECT_EQ(names(exits(a).Within(3, inv(a))),
            (Rings{{"A"}, {"B"}, {"C"}, {}}));
  EXPECT_EQ(names(exits(a).Within(0, inv(a))), (Rings{{"A"}}));
  EXPECT_EQ(names(exits(a).Within(-1, inv(a))), (Rings{{"A"}}));
}

// D is reached from B and from C in the same step, so it is listed twice. Only places found in
// earlier rings are left out: A does not return in ring 2 although both B and C lead back to it.
TEST(ExitsTest, RingsOnALoopRepeatWithinARing) {
  // B north of A, C east of A, D east of B and north of C.
  has::ThingPtr a = location("A");
  has::ThingPtr b = location("B");
  has::ThingPtr c = location("C");
  has::ThingPtr d = location("D");
  exits(a).AutoLink(kNorth, inv(b));
  exits(a).AutoLink(kEast, inv(c));
  exits(b).AutoLink(kEast, inv(d));
  exits(c).AutoLink(kNorth, inv(d));
  using Rings = std::vector<std::vector<std::string>>;
  EXPECT_EQ(names(exits(a).Within(2, inv(a))),
            (Rings{{"A"}, {"B", "C"}, {"D", "D"}}));
}

// The keyword is "exit" for one link and "exits" for two. The pairs are ordered by the direction's
// name, so EAST precedes NORTH here, while List puts north first.
TEST(ExitsTest, MarshalNamesTheDestinationsByUID) {
  has::ThingPtr a = location("A");
  has::ThingPtr b = location("B");
  has::ThingPtr c = location("C");
  exits(a).Link(kNorth, inv(b));
  EXPECT_EQ(exits(a).Marshal(), (has::Field{"exit", "NORTH→" + b->UID()}));
  exits(a).Link(kEast, inv(c));
  EXPECT_EQ(exits(a).Marshal(),
            (has::Field{"exits", "EAST→" + c->UID() + " NORTH→" + b->UID()}));
  // Reading gives an empty Exits: zone loading links them.
  has::AttributePtr read = Exits::Null().Unmarshal("north→x");
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(static_cast<has::Exits&>(*read).List(),
            "You can see no immediate exits from here.");
}

// The copy leads to the very inventory of B; the destination is not copied along with the exits.
TEST(ExitsTest, CopyLinksToTheSameDestinations) {
  has::ThingPtr a = location("A");
  has::ThingPtr b = location("B");
  exits(a).Link(kUp, inv(b));
  has::AttributePtr copy = exits(a).Copy();
  EXPECT_EQ(static_cast<has::Exits&>(*copy).LeadsTo(kUp), inv(b));
}

TEST(ExitsTest, ExitsDoNotKeepTheirDestinationAlive) {
  has::ThingPtr a = location("A");
  has::ThingPtr b = location("B");
  exits(a).AutoLink(kNorth, inv(b));
  // Asking now makes the text that is kept. Once B is gone the last check asks again, and the old
  // sentence must not be handed out.
  EXPECT_EQ(exits(a).ListText(),
            "The only exit you can see from here is north.");
  // Frees the Thing and then drops the test's own handle, so nothing here keeps B alive.
  b->Free();
  b.reset();
  EXPECT_EQ(exits(a).LeadsTo(kNorth), nullptr);
  EXPECT_THAT(exits(a).Surrounding(), IsEmpty());
  EXPECT_EQ(exits(a).List(), "You can see no immediate exits from here.");
  EXPECT_EQ(exits(a).ListText(), "You can see no immediate exits from here.");
}

TEST(ExitsTest, DumpNamesEachExit) {
  has::ThingPtr a = location("A");
  has::ThingPtr b = location("the cellar");
  exits(a).Link(kDown, inv(b));
  text::Tree tree;
  exits(a).Dump(tree.Branch());
  std::string out = tree.Render();
  // The address differs from run to run, so only its start is matched. With a single exit, no
  // separator may come before its direction.
  EXPECT_THAT(out, HasSubstr("attr::Exits - down: 0x"));
  EXPECT_THAT(out, HasSubstr(" \"the cellar\""));
  EXPECT_THAT(out, ::testing::Not(HasSubstr(", down")));
}

}  // namespace
}  // namespace tarnway::attr
