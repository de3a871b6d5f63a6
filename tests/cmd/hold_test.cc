// HOLD, WEAR, WIELD and REMOVE, and the REMOVE that DROP and PUT run for an
// item in use: the whole writes of the actor and the others, and the body's
// slots afterwards.
#include <gtest/gtest.h>

#include <string>

#include "attr/body.h"
#include "attr/usable_item.h"
#include "cmd/state.h"
#include "item_fixture.h"

namespace tarnway::cmd::testing {
namespace {

class HoldTest : public ItemWorld {
 protected:
  // The items differ in what they need. Stick and rod have no attribute for use, hat and sword
  // take one slot each, and gloves and axe take two HAND slots. The mouse has a body, which makes
  // it a creature that HOLD refuses. The pearl vetoes HOLD by itself.
  void SetUp() override {
    ItemWorld::SetUp();
    stick_ = AddItem("a stick", {"STICK"}, bob_);
    rod_ = AddItem("a rod", {"ROD"}, bob_);
    hat_ = AddItem("a hat", {"HAT"}, bob_, attr::NewWearable({"HEAD"}));
    gloves_ = AddItem("some gloves", {"GLOVES"}, bob_,
                      attr::NewWearable({"HAND", "HAND"}));
    sword_ = AddItem("a sword", {"SWORD"}, bob_, attr::NewWieldable({"HAND"}));
    axe_ = AddItem("an axe", {"AXE"}, bob_, attr::NewHoldable({"HAND", "HAND"}),
                   attr::NewWieldable({"HAND", "HAND"}));
    AddItem("a mouse", {"MOUSE"}, bob_, attr::NewDefaultBody());
    AddItem("a black pearl", {"PEARL"}, bob_,
            Vetoing("HOLD", "The pearl slips through your fingers."));
  }

  // Runs the line to its end through the command loop; whether it
  // succeeded.
  bool Succeeds(std::string_view line) {
    // The replies show what was said but not whether the command counts as successful, so this
    // goes to State directly. The loop has no body because sync does the work; ok is read once
    // sync has returned true.
    State s(bob_, line);
    while (!s.sync()) {
    }
    return s.ok;
  }

  // The body is looked up at each call, so a check made after a command reads Bob's slots as they
  // are then.
  const has::Body& body() const { return attr::FindBody(*bob_); }

  has::ThingPtr stick_, rod_, hat_, gloves_, sword_, axe_;
};

// A use that succeeds: the line, what the actor and the others receive,
// and the body's usage of the item afterwards.
struct UseCase {
  const char* name;
  const char* line;
  std::string reply;
  std::string seen;
  // The alias is the key for searching Bob's inventory and is written in capitals like the names
  // given to AddItem. The usage is the word the body reports for the item, such as "holding".
  const char* alias;
  const char* usage;
};

// GoogleTest calls this for each row to finish the test's name, so the names must be unique and
// hold no spaces or punctuation.
std::string useCaseName(const ::testing::TestParamInfo<UseCase>& info) {
  return info.param.name;
}

class UseTest : public HoldTest,
                public ::testing::WithParamInterface<UseCase> {};

// One Run is checked from every side: Bob's reply, Ann's view in the same hall, silence for Cid in
// the yard, then the body itself. The search has to succeed before the item is dereferenced, hence
// the ASSERT.
TEST_P(UseTest, PutsTheItemToUseAndOthersSeeIt) {
  const UseCase& c = GetParam();
  EXPECT_EQ(Run(bob_, c.line), Lines{c.reply});
  EXPECT_EQ(Writes(ann_), Lines{c.seen});
  EXPECT_EQ(Writes(cid_), Lines{});
  has::ThingPtr item = attr::FindInventory(*bob_).Search(c.alias);
  ASSERT_TRUE(item);
  EXPECT_EQ(body().Usage(*item), c.usage);
  // Using an item does not move it.
  EXPECT_EQ(WhereIs(item), Inv(bob_));
}

// The stick can be held without any attribute. The axe fills two hands and the sword one, yet both
// report "wielding", so the usage word does not tell how many slots are taken.
INSTANTIATE_TEST_SUITE_P(
    Use, UseTest,
    ::testing::Values(
        UseCase{"HoldPlainItem", "hold stick",
                Reply({Green("You hold the stick.")}),
                Seen({Yellow("Bob starts holding a stick.")}), "STICK",
                "holding"},
        UseCase{"Wear", "wear the hat", Reply({Green("You wear the hat.")}),
                Seen({Yellow("Bob starts wearing a hat.")}), "HAT", "wearing"},
        UseCase{"Wield", "wield sword", Reply({Green("You wield the sword.")}),
                Seen({Yellow("Bob starts wielding a sword.")}), "SWORD",
                "wielding"},
        UseCase{
            "WieldTwoHanded", "wield axe", Reply({Green("You wield the axe.")}),
            Seen({Yellow("Bob starts wielding an axe.")}), "AXE", "wielding"}),
    useCaseName);

using UseRefusalTest = Refusals<HoldTest>;

// Nothing is in use when a row starts, so the loop over all that Bob carries shows that a refused
// command filled no slot, neither for the named item nor for another.
TEST_P(UseRefusalTest, AnswersTheActorOnly) {
  ExpectRefused(GetParam());
  for (const has::ThingPtr& t : Holds(bob_)) EXPECT_FALSE(body().Using(*t));
}

// Bob carries one of each item, so asking for the 2nd gives the "that many" answer, which differs
// from the one for an unknown name. HOLD takes the plain stick, but WEAR and WIELD refuse it
// because they need the matching attribute.
INSTANTIATE_TEST_SUITE_P(
    Use, UseRefusalTest,
    ::testing::Values(
        Refusal{"HoldNoWords", "hold",
                Reply({Yellow("You go to hold... something?")})},
        Refusal{"WearNoWords", "wear",
                Reply({Yellow("You go to wear... something?")})},
        Refusal{"WieldNoWords", "wield",
                Reply({Yellow("You go to wield... something?")})},
        Refusal{"RemoveNoWords", "remove",
                Reply({Yellow("You go to remove... something?")})},
        Refusal{"HoldUnknown", "hold xyzzy",
                Reply({Red("You have no 'XYZZY' to hold.")})},
        Refusal{"WearUnknown", "wear xyzzy",
                Reply({Red("You have no 'XYZZY' to wear.")})},
        Refusal{"WieldUnknown", "wield xyzzy",
                Reply({Red("You have no 'XYZZY' to wield.")})},
        Refusal{"RemoveUnknown", "remove xyzzy",
                Reply({Red("You have no 'XYZZY' to remove.")})},
        Refusal{"HoldNotEnough", "hold 2nd stick",
                Reply({Red("You don't have that many 'STICK' to hold.")})},
        Refusal{"WearNotEnough", "wear 2nd hat",
                Reply({Red("You don't have that many 'HAT' to wear.")})},
        Refusal{"WieldNotEnough", "wield 2nd sword",
                Reply({Red("You don't have that many 'SWORD' to wield.")})},
        Refusal{"RemoveNotEnough", "remove 2nd hat",
                Reply({Red("You don't have that many 'HAT' to remove.")})},
        Refusal{"HoldACreature", "hold mouse",
                Reply({Red("The mouse cannot be held.")})},
        Refusal{"WearPlainItem", "wear stick",
                Reply({Red("The stick cannot be worn.")})},
        Refusal{"WieldPlainItem", "wield stick",
                Reply({Red("The stick cannot be wielded.")})},
        Refusal{"RemoveUnused", "remove stick",
                Reply({Red("You are not currently using the stick.")})},
        Refusal{"ItemVeto", "hold pearl",
                Reply({Red("The pearl slips through your fingers.")})}),
    RefusalName);

// Ann carries nothing, and that has its own answer, without the quoted word an unknown name would
// get. The rows are run in a plain loop, so their names stay empty and the typed line is added to
// a failure message to tell them apart.
TEST_F(HoldTest, NothingCarried) {
  const Refusal cases[] = {
      {"", "hold stick", Reply({Red("You don't have anything to hold.")})},
      {"", "wear hat", Reply({Red("You don't have anything to wear.")})},
      {"", "wield sword", Reply({Red("You don't have anything to wield.")})},
      {"", "remove hat", Reply({Red("You don't have anything to remove.")})},
  };
  for (const Refusal& c : cases)
    EXPECT_EQ(Run(ann_, c.line), Lines{c.reply}) << c.line;
}

// Ann has no body, so even a plain twig cannot be held. Eve has one, but the axe needs two HAND
// slots and finds a single one: "!HAND" does not count as HAND. Both causes give the same wording.
TEST_F(HoldTest, WithoutABodyOrTheSlotsNothingIsUsed) {
  AddItem("a twig", {"TWIG"}, ann_);
  EXPECT_EQ(Run(ann_, "hold twig"),
            Lines{Reply({Red("You can't physically hold the twig.")})});

  has::ThingPtr eve = AddPlayer("Eve", hall_);
  eve->Add(attr::NewBody({"!HAND", "HAND", "HEAD"}));
  AddItem("an axe", {"AXE"}, eve, attr::NewHoldable({"HAND", "HAND"}),
          attr::NewWieldable({"HAND", "HAND"}));
  EXPECT_EQ(Run(eve, "hold axe"),
            Lines{Reply({Red("You can't physically hold the axe.")})});
  EXPECT_EQ(Run(eve, "wield axe"),
            Lines{Reply({Red("You can't physically wield the axe.")})});
  EXPECT_EQ(Writes(ann_), Lines{});
}

// The sword is made for wielding but can be held like a plain item. WIELD is then refused, and the
// refusal names the present use, "holding", not the one asked for. Going from one use to another
// therefore takes a REMOVE first.
TEST_F(HoldTest, AlreadyInUse) {
  Run(bob_, "hold stick");
  EXPECT_EQ(Run(bob_, "hold stick"),
            Lines{Reply({Red("You are already holding the stick.")})});
  Run(bob_, "hold sword");
  EXPECT_EQ(Run(bob_, "wield sword"),
            Lines{Reply({Red("You are already holding the sword.")})});
  EXPECT_EQ(Writes(ann_), Lines{});
}

// Stick and rod take one hand each and the axe needs both, so the refusal names the two items in
// the way. Nothing is put down to make room: both stay held and the axe stays unused.
TEST_F(HoldTest, BusyHandsNameWhatFillsThem) {
  Run(bob_, "hold stick rod");
  EXPECT_EQ(Run(bob_, "hold axe"),
            Lines{Reply({Red("You cannot hold the axe while also using a "
                             "stick and a rod.")})});
  EXPECT_EQ(Writes(ann_), Lines{});
  EXPECT_FALSE(body().Using(*axe_));
  EXPECT_EQ(body().Usage(*stick_), "holding");
  EXPECT_EQ(body().Usage(*rod_), "holding");

  // A second two-handed item: the first stays where it is.
  Run(bob_, "remove stick rod");
  Run(bob_, "wield axe");
  // The axe fills both hands the gloves need but is named once, so the list is of items and not of
  // slots.
  EXPECT_EQ(Run(bob_, "wear gloves"),
            Lines{Reply({Red("You cannot wear the gloves while also using an "
                             "axe.")})});
  EXPECT_EQ(body().Usage(*axe_), "wielding");
}

// Items are handled in the order typed, and the sword stops the line. The hat before it stays worn
// and is shown to Ann, while the gloves after it are not tried.
TEST_F(HoldTest, AnUnusableItemEndsTheCommand) {
  EXPECT_EQ(Run(bob_, "wear hat sword gloves"),
            Lines{Reply({Green("You wear the hat."),
                         Red("The sword cannot be worn.")})});
  EXPECT_EQ(Writes(ann_), Lines{Seen({Yellow("Bob starts wearing a hat.")})});
  EXPECT_FALSE(body().Using(*gloves_));

  Run(bob_, "remove hat");
  // With the sword first, the hat is not reached and the command fails as a whole. The failed
  // lines leave the hat free, so "wear hat" can succeed at the end.
  EXPECT_EQ(Run(bob_, "wear sword hat"),
            Lines{Reply({Red("The sword cannot be worn.")})});
  EXPECT_FALSE(body().Using(*hat_));
  EXPECT_FALSE(Succeeds("wear sword hat"));
  EXPECT_TRUE(Succeeds("wear hat"));
}

// Bob now carries a veto of his own. His message comes after the pearl's and appears once although
// two items are named.
TEST_F(HoldTest, ItemVetoesBeforeActor) {
  bob_->Add(Vetoing("HOLD", "Your hands shake too much."));
  EXPECT_EQ(Run(bob_, "hold pearl stick"),
            Lines{Reply({Red("The pearl slips through your fingers."),
                         Red("Your hands shake too much.")})});
}

// The gloves fill two slots but are taken off with one message. Ann receives both lines in one
// write, in the order typed.
TEST_F(HoldTest, RemoveStopsEachUse) {
  Run(bob_, "wear hat gloves");
  EXPECT_EQ(Run(bob_, "remove hat gloves"),
            Lines{Reply({Green("You stop wearing the hat."),
                         Green("You stop wearing the gloves.")})});
  EXPECT_EQ(Writes(ann_),
            Lines{Seen({Yellow("Bob stops wearing a hat."),
                        Yellow("Bob stops wearing some gloves.")})});
  EXPECT_EQ(Writes(cid_), Lines{});
  EXPECT_FALSE(body().Using(*hat_));
  EXPECT_FALSE(body().Using(*gloves_));
}

// The sword leaves its slot before it leaves the inventory, and the messages keep that order.
// Without the first step the body would still count an item that lies in the hall.
TEST_F(HoldTest, DropRemovesFirst) {
  Run(bob_, "wield sword");
  EXPECT_EQ(Run(bob_, "drop sword"),
            Lines{Reply({Green("You stop wielding the sword."),
                         Green("You drop the sword.")})});
  EXPECT_EQ(Writes(ann_), Lines{Seen({Yellow("Bob stops wielding a sword."),
                                      Yellow("Bob drops a sword.")})});
  EXPECT_TRUE(InPlay(hall_, sword_));
  EXPECT_FALSE(body().Using(*sword_));
}

// The bun vetoes REMOVE and not HOLD, so it can be taken in hand but not let go. DROP stops at
// that veto: Bob sees its message alone, Ann sees nothing, and the bun is still both carried and
// held.
TEST_F(HoldTest, NothingIsDroppedWhenRemoveFails) {
  has::ThingPtr bun = AddItem("a sticky bun", {"BUN"}, bob_,
                              Vetoing("REMOVE", "It is stuck to your hand."));
  Run(bob_, "hold bun");
  EXPECT_EQ(Run(bob_, "drop bun"),
            Lines{Reply({Red("It is stuck to your hand.")})});
  EXPECT_EQ(Writes(ann_), Lines{});
  EXPECT_EQ(WhereIs(bun), Inv(bob_));
  EXPECT_EQ(body().Usage(*bun), "holding");
}

// PUT frees the slot in the same way before the hat changes inventory. Ann is told which item Bob
// stops wearing, but the line about the bag says just "something".
TEST_F(HoldTest, PutRemovesFirst) {
  has::ThingPtr bag = AddItem("a bag", {"BAG"}, bob_, attr::NewInventory());
  Run(bob_, "wear hat");
  EXPECT_EQ(Run(bob_, "put hat bag"),
            Lines{Reply({Green("You stop wearing the hat."),
                         Green("You put the hat into the bag.")})});
  EXPECT_EQ(Writes(ann_),
            Lines{Seen({Yellow("Bob stops wearing a hat."),
                        Yellow("You see Bob put something into a bag.")})});
  EXPECT_EQ(WhereIs(hat_), Inv(bag));
  EXPECT_FALSE(body().Using(*hat_));
}

}  // namespace
}  // namespace tarnway::cmd::testing
