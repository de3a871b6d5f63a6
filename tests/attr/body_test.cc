/*
 * Checks how a Body hands out its slots: an item asks for slots by name, gets all of them or none,
 * and is then reported as held, worn or wielded until it is removed. Reading and writing the slot
 * fields, the veto on junking an item in use and the dump are tested beside that. The last fixture
 * joins a body with an inventory: the save hook turns what the body uses into lists of items, and
 * the load and reset hooks take listed items up again.
 */
#include "attr/body.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "attr/inventory.h"
#include "attr/name.h"
#include "attr/thing.h"
#include "attr/usable_item.h"
#include "attr/used_items.h"
#include "testing/log_capture.h"
#include "text/tree/tree.h"

namespace tarnway::attr {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

has::ThingPtr item(std::string name, has::AttributePtr use) {
  return NewThingWith(NewName(std::move(name)), std::move(use));
}

// For Things that carry a Holdable of their own. The one-hand default of a plain item is not among
// its attributes, so such items go through FindHoldable instead.
const has::Holdable& holdable(const has::ThingPtr& t) {
  return static_cast<const has::Holdable&>(t->FindAttr(Holdable::Null()));
}

// Indexes of the slots the Thing occupies.
std::vector<size_t> slotsOf(const Body& body, const has::ThingPtr& t) {
  std::vector<size_t> out;
  for (size_t i = 0; i < body.Slots().size(); ++i) {
    // An empty slot locks to null, so `t` must not be null or the free slots would be counted.
    if (body.Slots()[i].used.lock() == t) out.push_back(i);
  }
  return out;
}

TEST(BodyTest, DefaultBodyHasTheFortySevenSlots) {
  auto body = NewDefaultBody();
  ASSERT_EQ(body->Slots().size(), 47u);
  EXPECT_EQ(body->Slots()[0].ref, "HEAD");
  EXPECT_EQ(body->Slots()[16].ref, "HAND");
  EXPECT_EQ(body->Slots()[46].ref, "FOOT");
  // Each name in the list needs a slot of its own: the body has two hands, so a third HAND fails.
  // An empty list is answered with false, not with a trivial true.
  EXPECT_TRUE(body->Has({"HAND", "HAND", "FINGER", "THUMB", "THUMB"}));
  EXPECT_FALSE(body->Has({"HAND", "HAND", "HAND"}));
  EXPECT_FALSE(body->Has({}));
}

TEST(BodyTest, TwoHandedItemIsHeldOnce) {
  auto body = NewDefaultBody();
  has::ThingPtr axe = item("a great axe", NewHoldable({"HAND", "HAND"}));
  has::ThingPtr maul = item("a maul", NewHoldable({"HAND", "HAND"}));
  EXPECT_TRUE(body->Hold(holdable(axe)));
  EXPECT_FALSE(body->Hold(holdable(maul)));
  EXPECT_THAT(body->Holding(), ElementsAre(axe));
  // The axe takes both hands, slots 16 and 27, which leaves none for the maul. Holding and UsedBy
  // still list it once, as they report Things and not slots.
  EXPECT_THAT(slotsOf(*body, axe), ElementsAre(16, 27));
  EXPECT_EQ(body->Usage(*axe), "holding");
  EXPECT_EQ(body->Usage(*maul), "");
  EXPECT_THAT(body->UsedBy({"HAND", "HAND"}), ElementsAre(axe));
}

// The body has no HEAD, so the odd thing fails on its last slot, after a hand and a finger could
// be had. Slots 1 and 2 must end up free again, while the sword keeps slot 0.
TEST(BodyTest, RefusedItemReleasesOnlyItsOwnSlots) {
  auto body = NewBody({"HAND", "HAND", "FINGER"});
  has::ThingPtr sword = item("a sword", NewHoldable({"HAND"}));
  has::ThingPtr odd =
      item("an odd thing", NewHoldable({"HAND", "FINGER", "HEAD"}));
  ASSERT_TRUE(body->Hold(holdable(sword)));
  EXPECT_FALSE(body->Hold(holdable(odd)));
  EXPECT_FALSE(body->Using(*odd));
  EXPECT_THAT(body->Holding(), ElementsAre(sword));
  EXPECT_EQ(body->Slots()[1].usage, 0);
  EXPECT_EQ(body->Slots()[2].usage, 0);
}

TEST(BodyTest, MissingHandRefusesTwoHandedItem) {
  // The null Body serves as the factory for reading a field. `read` owns the result, so it has to
  // live as long as the reference taken from it.
  has::AttributePtr read = Body::Null().Unmarshal("!hand hand");
  auto& body = static_cast<Body&>(*read);
  has::ThingPtr axe = item("a great axe", NewHoldable({"HAND", "HAND"}));
  // The body names two hands but one is marked missing, and a missing slot never counts as free.
  // The refused axe must not stay behind in the good hand either.
  EXPECT_FALSE(body.Hold(holdable(axe)));
  EXPECT_FALSE(body.Has({"HAND", "HAND"}));
  EXPECT_TRUE(body.Has({"HAND"}));
  EXPECT_THAT(body.UsedBy({"HAND"}), IsEmpty());
}

// The default body has eight fingers, thumbs not counted, so the ninth ring is refused. The first
// ring takes slot 17, the one right after the first hand.
TEST(BodyTest, RingsFillTheFingersInOrder) {
  auto body = NewDefaultBody();
  std::vector<has::ThingPtr> rings;
  for (int i = 0; i < 9; ++i) {
    rings.push_back(item("a ring", NewWearable({"FINGER"})));
  }
  auto& first =
      static_cast<const has::Wearable&>(rings[0]->FindAttr(Wearable::Null()));
  ASSERT_TRUE(body->Wear(first));
  EXPECT_THAT(slotsOf(*body, rings[0]), ElementsAre(17));
  for (int i = 1; i < 8; ++i) {
    EXPECT_TRUE(body->Wear(static_cast<const has::Wearable&>(
        rings[i]->FindAttr(Wearable::Null()))))
        << i;
  }
  EXPECT_FALSE(body->Wear(
      static_cast<const has::Wearable&>(rings[8]->FindAttr(Wearable::Null()))));
  EXPECT_EQ(body->Wearing().size(), 8u);
  EXPECT_EQ(body->Usage(*rings[3]), "wearing");
}

TEST(BodyTest, UsedByReportsOccupantsOfTheNamedSlots) {
  auto body = NewDefaultBody();
  has::ThingPtr sword = item("a sword", NewWieldable({"HAND"}));
  ASSERT_TRUE(body->Wield(
      static_cast<const has::Wieldable&>(sword->FindAttr(Wieldable::Null()))));
  // Two hands are asked about and the sword fills only one; the free hand adds nothing to the
  // answer and does not make it fail.
  EXPECT_THAT(body->UsedBy({"HAND", "HAND"}), ElementsAre(sword));
  EXPECT_THAT(body->UsedBy({"FOOT"}), IsEmpty());
  EXPECT_EQ(body->Usage(*sword), "wielding");
  EXPECT_THAT(body->Wielding(), ElementsAre(sword));
  EXPECT_THAT(body->Holding(), IsEmpty());
}

TEST(BodyTest, RemoveFreesSlotsAndKeepsMissingMarks) {
  auto body = NewBody({"!EYE", "EYE", "HAND"});
  // The "!" is taken off the name and kept as the missing mark in `usage`. The patch therefore
  // passes over slot 0 and lands in slot 1.
  EXPECT_EQ(body->Slots()[0].ref, "EYE");
  EXPECT_EQ(body->Slots()[0].usage, has::kMissing);
  has::ThingPtr patch = item("a patch", NewWearable({"EYE"}));
  has::ThingPtr cup = item("a cup", NewHoldable({"HAND"}));
  ASSERT_TRUE(body->Wear(
      static_cast<const has::Wearable&>(patch->FindAttr(Wearable::Null()))));
  ASSERT_TRUE(body->Hold(holdable(cup)));
  EXPECT_THAT(slotsOf(*body, patch), ElementsAre(1));
  body->Remove(*patch);
  EXPECT_FALSE(body->Using(*patch));
  EXPECT_TRUE(body->Using(*cup));
  body->RemoveAll();
  EXPECT_FALSE(body->Using(*cup));
  // Clearing the body ends the use of items only; a missing eye does not grow back.
  EXPECT_EQ(body->Slots()[0].usage, has::kMissing);
}

TEST(BodyTest, NullBodyRefusesEverything) {
  has::ThingPtr cup = item("a cup", NewHoldable({"HAND"}));
  EXPECT_FALSE(Body::Null().Hold(holdable(cup)));
  EXPECT_FALSE(Body::Null().Has({"HAND"}));
  EXPECT_THAT(Body::Null().Holding(), IsEmpty());
}

TEST(BodyTest, FindHoldableGivesPlainItemsOneHand) {
  has::ThingPtr pebble = NewThingWith(NewName("a pebble"));
  // FindHoldable makes a default of one HAND for a Thing that has no Holdable. The default names
  // the pebble as its parent, which is how the body learns what is held, but the pebble's own
  // attributes stay as they were.
  HoldableRef h = FindHoldable(*pebble);
  ASSERT_TRUE(h->Found());
  EXPECT_THAT(h->Slots(), ElementsAre("HAND"));
  EXPECT_EQ(h->Parent(), pebble.get());
  EXPECT_EQ(pebble->Attributes().size(), 1u) << "the default is not added";

  auto body = NewDefaultBody();
  EXPECT_TRUE(body->Hold(*h));
  EXPECT_TRUE(body->Using(*pebble));

  has::ThingPtr cat = NewThingWith(NewName("a cat"), NewBody({"PAW"}));
  // A Thing with a Body gets no default, so creatures cannot be picked up like items.
  EXPECT_FALSE(FindHoldable(*cat)->Found());

  has::ThingPtr axe = item("an axe", NewHoldable({"HAND", "HAND"}));
  EXPECT_THAT(FindHoldable(*axe)->Slots(), ElementsAre("HAND", "HAND"));
}

TEST(BodyTest, UsableItemsVetoJunkWhileInUse) {
  has::ThingPtr bob = NewThingWith(NewName("Bob"), NewDefaultBody());
  has::ThingPtr sword = item("a sword", NewHoldable({"HAND"}));
  has::ThingPtr hat = item("a hat", NewWearable({"HEAD"}));
  has::ThingPtr pebble = NewThingWith(NewName("a pebble"));
  has::Body& body = FindBody(*bob);
  ASSERT_TRUE(body.Hold(holdable(sword)));
  auto& wearable =
      static_cast<const Wearable&>(hat->FindAttr(Wearable::Null()));
  ASSERT_TRUE(body.Wear(wearable));
  ASSERT_TRUE(body.Hold(*FindHoldable(*pebble)));

  auto& held = static_cast<const Holdable&>(holdable(sword));
  // Check is given all the commands in question and vetoes the one it objects to: DROP comes first
  // in the list and is passed over, JUNK is refused. The message turns "a sword" into "the sword".
  has::VetoPtr veto = held.Check(*bob, {"DROP", "JUNK"});
  ASSERT_NE(veto, nullptr);
  EXPECT_EQ(veto->Command(), "JUNK");
  EXPECT_EQ(veto->Message(), "You cannot junk the sword while holding it.");
  veto = wearable.Check(*bob, {"JUNK"});
  ASSERT_NE(veto, nullptr);
  EXPECT_EQ(veto->Message(), "You cannot junk the hat while wearing it.");

  EXPECT_EQ(held.Check(*bob, {"DROP"}), nullptr);
  // The veto depends on the body of the Thing passed in: this stranger does not hold the sword, so
  // it raises no objection, although Bob is still holding it.
  has::ThingPtr stranger = NewThingWith(NewDefaultBody());
  EXPECT_EQ(held.Check(*stranger, {"JUNK"}), nullptr) << "not in its use";
  body.Remove(*sword);
  EXPECT_EQ(held.Check(*bob, {"JUNK"}), nullptr);
  // The one-hand default of a plain item is not one of its attributes, so
  // the pebble has nothing that could veto.
  EXPECT_EQ(pebble->Attributes().size(), 1u);
}

// `slots` is the list after counts are expanded, and `written` the field as it is saved, in upper
// case and with each count spelled out.
struct SlotFieldCase {
  const char* name;
  const char* data;
  std::vector<std::string> slots;
  const char* written;
};

class HoldableFieldTest : public ::testing::TestWithParam<SlotFieldCase> {};

TEST_P(HoldableFieldTest, ReadsCountsAndWritesThemBack) {
  has::AttributePtr h = Holdable::Null().Unmarshal(GetParam().data);
  auto& holdable_item = static_cast<Holdable&>(*h);
  EXPECT_EQ(holdable_item.Slots(), GetParam().slots);
  EXPECT_EQ(h->Marshal(), (has::Field{"holdable", GetParam().written}));
}

// A count that is absent or not a number means one slot, but a zero or negative count is a number
// and adds none. A plus sign is accepted, so "+1" gives one THUMB.
INSTANTIATE_TEST_SUITE_P(
    Fields, HoldableFieldTest,
    ::testing::Values(
        SlotFieldCase{"TwoHands", "hand→2", {"HAND", "HAND"}, "HAND→2"},
        SlotFieldCase{"EmptyCountIsOne", "hand", {"HAND"}, "HAND→1"},
        SlotFieldCase{"BadCountIsOne", "hand→lots", {"HAND"}, "HAND→1"},
        SlotFieldCase{
            "ZeroAddsNone", "hand→0 finger→-2 thumb→+1", {"THUMB"}, "THUMB→1"},
        SlotFieldCase{"Several",
                      "Finger→2 hand",
                      {"FINGER", "FINGER", "HAND"},
                      "FINGER→2 HAND→1"}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST(BodyFieldTest, WritesCountsPerNameWithMissingOnes) {
  auto body = NewBody({"HAND", "EYE", "!EYE", "HAND"});
  // Equal names are gathered into one count, wherever they stand in the list, and "!EYE" is
  // counted apart from "EYE" so that the missing mark survives being saved.
  EXPECT_EQ(body->Marshal(), (has::Field{"body", "!EYE→1 EYE→1 HAND→2"}));
  has::AttributePtr back = Body::Null().Unmarshal(body->Marshal().second);
  EXPECT_EQ(back->Marshal(), body->Marshal());
  has::AttributePtr odd = Body::Null().Unmarshal("hand→x toe→0 !→3 head");
  // A bad count becomes 1, a zero count drops the toe, and a lone "!" names no slot, so its count
  // of 3 is ignored.
  EXPECT_EQ(odd->Marshal(), (has::Field{"body", "HAND→1 HEAD→1"}));
}

// A field can ask for any count, so sizes are bounded: one huge count gives 1024 slots, and three
// names with 5000 each stay within 4096 in total.
TEST(BodyFieldTest, HugeCountsAreHeldToASaneSize) {
  has::AttributePtr body = Body::Null().Unmarshal("hand→99999999999");
  EXPECT_EQ(static_cast<Body&>(*body).Slots().size(), 1024u);
  has::AttributePtr h = Holdable::Null().Unmarshal("a→5000 b→5000 c→5000");
  EXPECT_LE(static_cast<Holdable&>(*h).Slots().size(), 4096u);
}

TEST(BodyFieldTest, WearableAndWieldableUseTheirOwnKeywords) {
  EXPECT_EQ(NewWearable({"HEAD"})->Marshal(),
            (has::Field{"wearable", "HEAD→1"}));
  EXPECT_EQ(NewWieldable({"HAND", "HAND"})->Marshal(),
            (has::Field{"wieldable", "HAND→2"}));
  // Found tells a real attribute from the null one; it says nothing about slots, so an empty list
  // is still found.
  EXPECT_TRUE(NewWearable({})->Found());
  EXPECT_FALSE(Wieldable::Null().Found());
}

TEST(BodyDumpTest, ShowsOccupantsAndUsage) {
  auto body = NewBody({"HAND", "!EYE"});
  has::ThingPtr cup = item("a cup", NewHoldable({"HAND"}));
  ASSERT_TRUE(body->Hold(holdable(cup)));
  text::Tree tree;
  body->Dump(tree.Branch());
  std::string out = tree.Render();
  EXPECT_THAT(out, HasSubstr("attr::Body"));
  EXPECT_THAT(out, HasSubstr("ref: \"HAND\", inuse: 0x"));
  EXPECT_THAT(out, HasSubstr("\"a cup\", usageBits: 00001000 [holding]"));
  // The missing slot has no "inuse" part, as no Thing can occupy it. Usage is printed as bits: the
  // lowest marks a missing slot, the fourth from the right a held item.
  EXPECT_THAT(out, HasSubstr("ref: \"EYE\", usageBits: 00000001 [missing]"));
}

// A character holding, wearing and carrying items, as a player file gives.
class UsedItemsTest : public ::testing::Test {
 protected:
  // The refs are what the lists in these tests name, and the items must be in Bob's inventory, as
  // the hooks look for them there.
  void SetUp() override {
    bob_->SetRef("BOB");
    sword_->SetRef("SWORD");
    ring_->SetRef("RING");
    has::Inventory& inv = FindInventory(*bob_);
    for (const has::ThingPtr& t : {sword_, ring_}) {
      inv.Add(t);
      inv.Enable(*t);
    }
  }

  has::ThingPtr bob_ =
      NewThingWith(NewName("Bob"), NewDefaultBody(), NewInventory());
  // The sword has no slots of its own: it can be held through the one-hand default, but it can be
  // neither worn nor wielded. The failing cases below rely on that.
  has::ThingPtr sword_ = NewThingWith(NewName("a sword"));
  has::ThingPtr ring_ =
      NewThingWith(NewName("a ring"), NewWearable({"FINGER"}));
  tarnway::testing::LogCapture logs_;
};

TEST_F(UsedItemsTest, SaveHookAddsTheListsThatAreUsed) {
  has::Body& body = FindBody(*bob_);
  ASSERT_TRUE(body.Hold(*FindHoldable(*sword_)));
  ASSERT_TRUE(body.Wear(FindWearable(*ring_)));
  // The lists are made from what the body uses at this moment. Nothing is wielded, so no Wielding
  // list appears, and the items are written by UID, not by the refs set above.
  bob_->SaveHooks();
  EXPECT_TRUE(FindHolding(*bob_).Found());
  EXPECT_TRUE(FindWearing(*bob_).Found());
  EXPECT_FALSE(FindWielding(*bob_).Found());
  EXPECT_EQ(FindHolding(*bob_).Marshal(),
            (has::Field{"holding", sword_->UID()}));
  EXPECT_EQ(FindWearing(*bob_).Marshal(),
            (has::Field{"wearing", ring_->UID()}));
}

TEST_F(UsedItemsTest, LoadHookTakesTheItemsUpAgain) {
  // The refs are given in lower case and still match the upper-case refs of the items.
  bob_->Add(Holding::Null().Unmarshal("sword"));
  bob_->Add(Wearing::Null().Unmarshal("ring"));
  bob_->LoadHooks();
  has::Body& body = FindBody(*bob_);
  EXPECT_EQ(body.Usage(*sword_), "holding");
  EXPECT_EQ(body.Usage(*ring_), "wearing");
  EXPECT_THAT(logs_.Messages(), IsEmpty());
}

// The two entries fail in different ways: GHOST is not in the inventory, while SWORD is there but
// is not wearable. Each gets its own line, so the first failure does not stop the second from
// being tried.
TEST_F(UsedItemsTest, LoadHookLogsWhatItCannotTake) {
  bob_->Add(NewWearing({"GHOST", "SWORD"}));
  bob_->LoadHooks();
  EXPECT_THAT(
      logs_.Messages(),
      UnorderedElementsAre(
          HasSubstr("  \"Bob\", ref: \"BOB\", wearable item not found in "
                    "inventory, ref: \"GHOST\""),
          HasSubstr("  \"Bob\", ref: \"BOB\" - \"a sword\", not a wearable "
                    "item, ref: \"SWORD\"")));
  EXPECT_FALSE(FindBody(*bob_).Using(*sword_));
}

TEST_F(UsedItemsTest, LoadHookWithoutBodyLogsAndResetHookIsSilent) {
  has::ThingPtr ghost =
      NewThingWith(NewName("a ghost"), NewInventory(), NewWielding({"SWORD"}));
  ghost->SetRef("GHOST");
  ghost->LoadHooks();
  EXPECT_TRUE(logs_.Contains(
      "  \"a ghost\", ref: \"GHOST\" - body not found, cannot wield items"));
  logs_.Clear();
  // The reset hook meets the same failures as the load hook, a missing body here and an unknown
  // and an unfit item on Bob below, but it passes over them without a message.
  ghost->ResetHooks();
  bob_->Add(NewWielding({"GHOST", "SWORD"}));
  bob_->ResetHooks();
  EXPECT_THAT(logs_.Messages(), IsEmpty());
}

TEST_F(UsedItemsTest, ResetHookTakesItemsUp) {
  bob_->Add(NewHolding({"SWORD"}));
  bob_->ResetHooks();
  EXPECT_EQ(FindBody(*bob_).Usage(*sword_), "holding");
  // The hook reads the list without using it up: the ref is still there after the sword has been
  // taken up.
  EXPECT_THAT(FindHolding(*bob_).Refs(), ElementsAre("SWORD"));
}

}  // namespace
}  // namespace tarnway::attr
