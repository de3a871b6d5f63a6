// OPEN and CLOSE: refusals in each command's own order, a door worked by a
// player heard on both sides, and a door returning to its resting state by
// itself, announced on both sides with its own name.
#include "attr/door.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "attr/direction.h"
#include "attr/inventory.h"
#include "item_fixture.h"

namespace tarnway::cmd::testing {
namespace {

class DoorTest : public ItemTest {
 protected:
  void SetUp() override {
    ItemTest::SetUp();
    hall_ = AddLocation("the hall");
    garden_ = AddLocation("the garden");
    Link(hall_, attr::kNorth, garden_);
    bob_ = AddPlayer("Bob", hall_);
    ann_ = AddPlayer("Ann", hall_);
    cat_ = AddPlayer("Cat", garden_);
    // Closed at rest, back to closed a minute after being opened.
    door_ = AddItem("a red door", {"DOOR", "+RED"}, hall_,
                    attr::NewDoor(attr::kNorth, false, std::chrono::minutes(1),
                                  std::chrono::seconds(0)));
    attr::FindDoor(*door_).OtherSide();
    has::ThingList beyond = attr::FindInventory(*garden_).Everything();
    ASSERT_EQ(beyond.size(), 2u);
    other_ = beyond[1];
    ball_ = AddItem("a ball", {"BALL"}, hall_);
  }

  // Once the events have stopped: a pending step holds its Thing.
  void FreeWorld() override {
    FreeAll({hall_, garden_, bob_, ann_, cat_, door_, other_, ball_});
  }

  has::ThingPtr hall_, garden_, bob_, ann_, cat_, door_, other_, ball_;
};

TEST_F(DoorTest, OpenIsHeardOnBothSides) {
  EXPECT_EQ(Run(bob_, "open door"),
            Lines{Reply({Green("You open the red door.")})});
  EXPECT_EQ(Writes(ann_), Lines{Seen({Yellow("Bob opens a red door.")})});
  EXPECT_EQ(Writes(cat_), Lines{Seen({Yellow("A red door opens.")})});
  EXPECT_TRUE(attr::FindDoor(*other_).Opened());

  // The other side is the same door: closing it from the garden closes both.
  EXPECT_EQ(Run(cat_, "close door"),
            Lines{Reply({Green("You close the red door.")})});
  EXPECT_EQ(Writes(bob_), Lines{Seen({Yellow("A red door closes.")})});
  EXPECT_TRUE(attr::FindDoor(*door_).Closed());
}

TEST_F(DoorTest, AlreadyInTheWantedStateTellsOnlyTheActor) {
  EXPECT_EQ(Run(bob_, "close door"),
            Lines{Reply({Yellow("The red door is already closed.")})});
  attr::FindDoor(*door_).Open();
  EXPECT_EQ(Run(bob_, "open door"),
            Lines{Reply({Yellow("The red door is already open.")})});
  EXPECT_TRUE(Writes(ann_).empty());
  EXPECT_TRUE(Writes(cat_).empty());
}

using DoorRefusalTest = Refusals<DoorTest>;

TEST_P(DoorRefusalTest, AnswersAndChangesNothing) {
  AddItem("a blue ball", {"BALL"}, hall_);
  AddItem("a key", {"KEY"}, bob_);
  EXPECT_EQ(Run(bob_, GetParam().line), Lines{GetParam().reply});
  EXPECT_TRUE(Writes(ann_).empty());
  EXPECT_TRUE(Writes(cat_).empty());
  EXPECT_TRUE(attr::FindDoor(*door_).Closed());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DoorRefusalTest,
    ::testing::Values(
        Refusal{"OpenNothing", "open",
                Reply({Yellow("What did you want to open?")})},
        Refusal{"CloseNothing", "close",
                Reply({Yellow("What did you want to close?")})},
        // OPEN looks at unused words first, CLOSE at the unknown alias.
        Refusal{"OpenUnknownWithWordLeft", "open red xyzzy",
                Reply({Red("You see no 'RED XYZZY' here to open.")})},
        Refusal{"CloseUnknownWithWordLeft", "close red xyzzy",
                Reply({Red("You see no 'XYZZY' here to close.")})},
        Refusal{"OpenUnknown", "open xyzzy",
                Reply({Red("You see no 'XYZZY' here to open.")})},
        Refusal{"OpenWordLeft", "open green door",
                Reply({Red("You see no 'GREEN DOOR' here to open.")})},
        Refusal{"CloseWordLeft", "close green door",
                Reply({Red("You see no 'GREEN DOOR' here to close.")})},
        Refusal{"OpenTooFew", "open 2nd door",
                Reply({Red("There are not that many 'DOOR' here to open.")})},
        Refusal{"CloseTooFew", "close 3rd door",
                Reply({Red("There are not that many 'DOOR' here to close.")})},
        Refusal{"OpenSeveral", "open all ball",
                Reply({Red("You can only open one thing at a time.")})},
        Refusal{"CloseSeveral", "close all ball",
                Reply({Red("You can only close one thing at a time.")})},
        Refusal{"OpenNotADoor", "open ball",
                Reply({Red("You cannot open the ball.")})},
        Refusal{"CloseNotADoor", "close ball",
                Reply({Red("You cannot close the ball.")})},
        // What the actor carries is no candidate.
        Refusal{"CarriedIsNoCandidate", "open key",
                Reply({Red("You see no 'KEY' here to open.")})}),
    RefusalName);

TEST_F(DoorTest, ClosesByItselfSeenFromBothSides) {
  Run(bob_, "open door");
  ClearWrites();
  Advance(std::chrono::seconds(59));
  EXPECT_TRUE(attr::FindDoor(*door_).Opened());

  Advance(std::chrono::seconds(1));
  EXPECT_TRUE(attr::FindDoor(*door_).Closed());
  EXPECT_TRUE(attr::FindDoor(*other_).Closed());
  // No one did it: the door itself is named, on both sides.
  EXPECT_EQ(Writes(bob_), Lines{Seen({Yellow("The red door closes.")})});
  EXPECT_EQ(Writes(ann_), Lines{Seen({Yellow("The red door closes.")})});
  EXPECT_EQ(Writes(cat_), Lines{Seen({Yellow("The red door closes.")})});
}

TEST_F(DoorTest, ClosingByHandCallsTheReturnOff) {
  Run(bob_, "open door");
  Advance(std::chrono::seconds(30));
  Run(cat_, "close door");
  ClearWrites();
  Advance(std::chrono::minutes(2));
  EXPECT_TRUE(attr::FindDoor(*door_).Closed());
  EXPECT_TRUE(Writes(bob_).empty());
  EXPECT_TRUE(Writes(cat_).empty());
}

}  // namespace
}  // namespace tarnway::cmd::testing
