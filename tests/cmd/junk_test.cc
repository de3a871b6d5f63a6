// JUNK and the disposal it shares with other commands: what is destroyed,
// what goes back to its origin out of play and comes back after its reset,
// the locks of origins elsewhere, and the whole writes of the players.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "attr/body.h"
#include "attr/narrative.h"
#include "attr/reset.h"
#include "attr/usable_item.h"
#include "cmd/state.h"
#include "item_fixture.h"

namespace tarnway::cmd::testing {
namespace {

using namespace std::chrono_literals;

// Plays whole JUNK lines as Bob and checks three results together: the text each player gets,
// where the item is now, and whether it was freed. Items made with AddItem alone have no origin
// and are destroyed; those given one by SetOriginHere go out of play at that origin instead.
// Advance then moves the fake clock, which delivers the queued $RESET line and puts the item back
// in play. State is driven by hand only where the passes between locks matter.
class JunkTest : public ItemWorld {
 protected:
  void SetUp() override {
    ItemWorld::SetUp();
    // Two things answer to BALL, one carried and one in the hall, so "red" has to pick one, "all
    // ball" means several and "3rd ball" goes past the last.
    ball_ = AddItem("a red ball", {"BALL", "+RED"}, bob_);
    AddItem("a blue ball", {"BALL", "+BLUE"}, hall_);
    AddItem("a rock", {"ROCK"}, hall_, attr::NewNarrative());
    AddItem("a statue", {"STATUE"}, hall_,
            Vetoing("JUNK", "The statue resists your efforts."));
    // The cursed coin sits two containers deep.
    bag_ = AddItem("a bag", {"BAG"}, bob_, attr::NewInventory());
    has::ThingPtr pouch =
        AddItem("a pouch", {"POUCH"}, bag_, attr::NewInventory());
    // Only the coin has a veto. Junking the bag must look through the pouch to find it, and the
    // refusal then speaks of the bag and not with the coin's own message.
    AddItem("a cursed coin", {"COIN"}, pouch,
            Vetoing("JUNK", "The coin will not be parted from you."));
  }

  // An item with a reset, out in the world at first (its origin is `home`)
  // and then carried by the holder.
  has::ThingPtr AddHomedItem(std::string name, std::string alias,
                             const has::ThingPtr& home,
                             const has::ThingPtr& holder) {
    // The first argument is the wait before the item returns: the lamp below is still out of play
    // after 9s and back after 10s.
    has::ThingPtr item = AddItem(std::move(name), {alias}, home,
                                 attr::NewReset(10s, 0s, false, false));
    // Must come before the move: SetOriginHere records where the item is at that moment, so later
    // it would make the holder the origin.
    SetOriginHere(item);
    attr::FindInventory(*home).Move(*item, attr::FindInventory(*holder));
    return item;
  }

  has::ThingPtr ball_, bag_;
};

// The ball never got an origin, so it is freed and leaves Bob's inventory. The actor reads "the
// red ball" while Ann reads "a red ball", and Cid in the yard gets nothing.
TEST_F(JunkTest, DestroysAThingWithoutOrigin) {
  EXPECT_EQ(Run(bob_, "junk red ball"),
            Lines{Reply({Green("You junk the red ball.")})});
  EXPECT_EQ(Writes(ann_),
            Lines{Seen({Yellow("You see Bob junk a red ball.")})});
  EXPECT_EQ(Writes(cid_), Lines{});
  EXPECT_TRUE(ball_->Freed());
  EXPECT_EQ(WhereIs(ball_), nullptr);
  EXPECT_EQ(Holds(bob_), has::ThingList{bag_});
}

using JunkRefusalTest = Refusals<JunkTest>;

TEST_P(JunkRefusalTest, AnswersTheActorOnlyAndKeepsEverything) {
  ExpectRefused(GetParam());
  EXPECT_EQ(Holds(bob_), (has::ThingList{ball_, bag_}));
  EXPECT_EQ(Holds(hall_).size(), 5u);  // Bob, Ann and three things
}

// "green ball" fails although BALL matches, because GREEN is left over, and the reply quotes both
// words. "3rd ball" quotes only BALL, since the number was understood and just two exist.
INSTANTIATE_TEST_SUITE_P(
    Junk, JunkRefusalTest,
    ::testing::Values(
        Refusal{"NoWords", "junk",
                Reply({Yellow("You go to junk... something?")})},
        Refusal{"Unknown", "junk xyzzy",
                Reply({Red("You see no 'XYZZY' to junk.")})},
        Refusal{"WordsLeftOver", "junk green ball",
                Reply({Red("You see no 'GREEN BALL' to junk.")})},
        Refusal{"NotEnough", "junk 3rd ball",
                Reply({Red("There are not that many 'BALL' to junk.")})},
        Refusal{"Several", "junk all ball",
                Reply({Red("You can only junk one thing at a time.")})},
        Refusal{"Narrative", "junk rock",
                Reply({Red("You cannot junk the rock.")})},
        Refusal{"VetoedByIt", "junk statue",
                Reply({Red("The statue resists your efforts.")})},
        Refusal{"APlayer", "junk ann",
                Reply({Red("Ann does not want to be junked!")})},
        Refusal{"ContainerOfAVetoedThing", "junk bag",
                Reply({Red("The bag seems to contain something that cannot "
                           "be junked.")})}),
    RefusalName);

// The contents take different ways: the copper coin and the shell go out of play in the yard,
// while the pebble, without an origin, is freed with the sack. Players read of the sack alone.
TEST_F(JunkTest, AContainerSendsEachThingInsideHomeAndGoes) {
  has::ThingPtr sack = AddItem("a sack", {"SACK"}, bob_, attr::NewInventory());
  has::ThingPtr copper = AddHomedItem("a copper coin", "COPPER", yard_, sack);
  has::ThingPtr pebble = AddItem("a pebble", {"PEBBLE"}, sack);
  // Out of play inside the sack, waiting for a reset of its own.
  has::ThingPtr shell = AddHomedItem("a shell", "SHELL", yard_, sack);
  // A disabled thing is listed by Disabled() and not by Everything(), so disposal has to go
  // through both lists or the shell would be lost with the sack.
  attr::FindInventory(*sack).Disable(*shell);

  EXPECT_EQ(Run(bob_, "junk sack"),
            Lines{Reply({Green("You junk the sack.")})});
  EXPECT_EQ(Writes(ann_), Lines{Seen({Yellow("You see Bob junk a sack.")})});
  EXPECT_TRUE(sack->Freed());
  EXPECT_TRUE(pebble->Freed());
  EXPECT_TRUE(OutOfPlay(yard_, copper));
  EXPECT_TRUE(OutOfPlay(yard_, shell));

  Advance(10s);
  // One reset for each thing with an origin; the sack and the pebble queue none. Only the number
  // is compared, so the order of two resets due at the same time does not matter.
  EXPECT_EQ(DeliveredSoFar().size(), 2u);
  EXPECT_TRUE(InPlay(yard_, copper));
  EXPECT_TRUE(InPlay(yard_, shell));
}

TEST_F(JunkTest, AnOriginElsewhereIsLockedBeforeAnythingChanges) {
  has::ThingPtr lamp = AddHomedItem("a lamp", "LAMP", yard_, bob_);
  State s(bob_, "junk lamp");
  ASSERT_FALSE(s.sync());  // finds where Bob is
  // The first run asks for the yard and changes nothing.
  ASSERT_FALSE(s.sync());
  // One lock is for where Bob is, the other for the yard. The lamp has not moved and nothing was
  // written, which is what lets the command run again from the start.
  EXPECT_EQ(s.locks.size(), 2u);
  EXPECT_EQ(WhereIs(lamp), Inv(bob_));
  EXPECT_EQ(Writes(bob_), Lines{});
  // The second run, holding both, junks it: one answer, not two.
  ASSERT_TRUE(s.sync());
  EXPECT_EQ(Writes(bob_), Lines{Reply({Green("You junk the lamp.")})});
  EXPECT_TRUE(OutOfPlay(yard_, lamp));

  Advance(9s);
  EXPECT_TRUE(OutOfPlay(yard_, lamp));
  Advance(1s);
  // The reset goes to the origin as a scripted line naming the lamp by its UID. The fixture
  // records it and passes it on to Script, which brings the lamp itself back, not a copy.
  EXPECT_EQ(DeliveredSoFar(),
            (std::vector<Delivered>{{yard_, "$RESET " + lamp->UID()}}));
  EXPECT_TRUE(InPlay(yard_, lamp));
  EXPECT_FALSE(lamp->Freed());
}

// An origin alone is enough to save the mug from being freed. It still goes out of play first and
// returns through a $RESET line, here after moving the clock by 1s.
TEST_F(JunkTest, AnOriginWithoutResetIsResetAtOnce) {
  has::ThingPtr mug = AddItem("a mug", {"MUG"}, hall_);
  SetOriginHere(mug);
  Run(bob_, "junk mug");
  EXPECT_TRUE(OutOfPlay(hall_, mug));
  Advance(1s);
  EXPECT_EQ(DeliveredSoFar(),
            (std::vector<Delivered>{{hall_, "$RESET " + mug->UID()}}));
  EXPECT_TRUE(InPlay(hall_, mug));
}

TEST_F(JunkTest, ASpawnedCopyIsDestroyed) {
  has::ThingPtr torch = AddItem("a torch", {"TORCH"}, hall_,
                                attr::NewReset(20s, 0s, true, false));
  SetOriginHere(torch);
  Run(bob_, "get torch");
  // Holds lists the oldest first, so the last entry is what Bob just got. With the third argument
  // of NewReset true that is a copy, and the original stays out of play in the hall.
  has::ThingPtr copy = Holds(bob_).back();
  ASSERT_NE(copy, torch);
  EXPECT_EQ(Run(bob_, "junk torch"),
            Lines{Reply({Green("You junk the torch.")})});
  EXPECT_TRUE(copy->Freed());
  EXPECT_TRUE(OutOfPlay(hall_, torch));
}

// The stick has no Holdable, so being held does not stop its junking. The pole takes two HANDs and
// can only be held if the stick's hand was given back.
TEST_F(JunkTest, AHeldPlainItemLeavesTheHandFree) {
  has::ThingPtr stick = AddItem("a stick", {"STICK"}, bob_);
  has::ThingPtr pole =
      AddItem("a pole", {"POLE"}, bob_, attr::NewHoldable({"HAND", "HAND"}));
  Run(bob_, "hold stick");
  EXPECT_EQ(Run(bob_, "junk stick"),
            Lines{Reply({Green("You junk the stick.")})});
  EXPECT_FALSE(attr::FindBody(*bob_).Using(*stick));
  EXPECT_EQ(Run(bob_, "hold pole"),
            Lines{Reply({Green("You hold the pole.")})});
}

// Unlike the plain stick above, the sword has a Holdable, and while it is held that refuses the
// command and the sword survives.
TEST_F(JunkTest, AnItemInUseVetoesItsJunking) {
  has::ThingPtr sword =
      AddItem("a sword", {"SWORD"}, bob_, attr::NewHoldable({"HAND"}));
  Run(bob_, "hold sword");
  EXPECT_EQ(Run(bob_, "junk sword"),
            Lines{Reply({Red("You cannot junk the sword while holding it.")})});
  EXPECT_FALSE(sword->Freed());
}

// The hall itself is the actor and names the crumb by UID, so no alias matching between similar
// things is involved.
TEST_F(JunkTest, ALocationJunksForItsCleanupUnheard) {
  has::ThingPtr crumb = AddItem("a crumb", {"CRUMB"}, hall_);
  EXPECT_EQ(RunScript(hall_, "junk " + crumb->UID()), "JUNK");
  EXPECT_TRUE(crumb->Freed());
  ExpectOthersHeardNothing();
}

}  // namespace
}  // namespace tarnway::cmd::testing
