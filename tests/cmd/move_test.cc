// The direction commands: moving through exits, the new location seen at
// once, what players left behind and met see, and vetoes (plain ones,
// doors and barriers) that stop a move.
#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>

#include "attr/barrier.h"
#include "attr/direction.h"
#include "attr/door.h"
#include "attr/locate.h"
#include "attr/vetoes.h"
#include "fixture.h"

namespace tarnway::cmd::testing {
namespace {

// What Bob sees on arriving in the garden with Cat there.
const std::string kGardenLook = Prompted(
    "\x1b[36mThe garden\x1b[0m\n\n\n"
    "\x1b[32mYou see Cat here.\n"
    "\n"
    "\x1b[36mThe only exit you can see from here is south.\n");

class MoveTest : public CommandTest {
 protected:
  void SetUp() override {
    // The hall is made last: its neighbour's lock comes first in LockID
    // order, so the move needs a second pass.
    garden_ = AddLocation("the garden");
    hall_ = AddLocation("the hall");
    Link(hall_, attr::kNorth, garden_);
    bob_ = AddPlayer("Bob", hall_);
    ann_ = AddPlayer("Ann", hall_);
    cat_ = AddPlayer("Cat", garden_);
  }

  has::ThingPtr garden_, hall_, bob_, ann_, cat_;
};

class MoveWordTest : public MoveTest,
                     public ::testing::WithParamInterface<const char*> {};

TEST_P(MoveWordTest, MovesAndLooks) {
  ASSERT_LT(Inv(garden_)->LockID(), Inv(hall_)->LockID());
  // One delivery, from the pass that held both locations.
  EXPECT_EQ(Run(bob_, GetParam()), Lines{kGardenLook});
  EXPECT_EQ(WhereIs(bob_), Inv(garden_));
  EXPECT_EQ(Writes(ann_), Lines{Seen({Yellow("You see Bob go north.")})});
  EXPECT_EQ(Writes(cat_), Lines{Seen({Yellow("You see Bob enter.")})});

  EXPECT_EQ(Run(bob_, "s"),
            Lines{Prompted("\x1b[36mThe hall\x1b[0m\n\n\n"
                           "\x1b[32mYou see Ann here.\n"
                           "\n"
                           "\x1b[36mThe only exit you can see from here is "
                           "north.\n")});
  EXPECT_EQ(Writes(cat_), Lines{Seen({Yellow("You see Bob go south.")})});
  EXPECT_EQ(Writes(ann_), Lines{Seen({Yellow("You see Bob enter.")})});
}

INSTANTIATE_TEST_SUITE_P(Words, MoveWordTest,
                         ::testing::Values("n", "N", "north", "NORTH",
                                           "North quickly"));

TEST_F(MoveTest, NoExitNamesTheDirection) {
  EXPECT_EQ(Run(bob_, "u"), Lines{Reply({Red("You can't go up from here!")})});
  EXPECT_EQ(Run(bob_, "southwest"),
            Lines{Reply({Red("You can't go southwest from here!")})});
  EXPECT_EQ(WhereIs(bob_), Inv(hall_));
  EXPECT_TRUE(Writes(ann_).empty());
}

TEST_F(MoveTest, LocationWithoutExits) {
  has::ThingPtr void_place =
      attr::NewThingWith(attr::NewName("the void"), attr::NewInventory());
  has::ThingPtr dan = AddPlayer("Dan", void_place);
  EXPECT_EQ(
      Run(dan, "e"),
      Lines{Prompted("\x1b[33mYou can't see anywhere to go from here.\n")});
  EXPECT_EQ(WhereIs(dan), Inv(void_place));
}

TEST_F(MoveTest, CrowdsSeeNeitherLeavingNorArriving) {
  config::Inventory.CrowdSize = 1;
  has::ThingPtr dan = AddPlayer("Dan", garden_);
  Run(bob_, "north");
  EXPECT_EQ(WhereIs(bob_), Inv(garden_));
  EXPECT_TRUE(Writes(ann_).empty());
  EXPECT_TRUE(Writes(cat_).empty());
  EXPECT_TRUE(Writes(dan).empty());
  EXPECT_EQ(Writes(bob_),
            Lines{Prompted("\x1b[36mThe garden\x1b[0m\n\n\n"
                           "\x1b[32mYou see a crowd here.\n"
                           "\n"
                           "\x1b[36mThe only exit you can see from here is "
                           "south.\n")});
}

// A veto found anywhere here stops the move: only the actor hears of it.
struct Blocked {
  const char* name;
  const char* line;
  const char* message;  // nullptr: the move goes ahead
  friend void PrintTo(const Blocked& c, std::ostream* os) { *os << c.name; }
};

class VetoTest : public MoveTest,
                 public ::testing::WithParamInterface<Blocked> {
 protected:
  void check() {
    Lines got = Run(bob_, GetParam().line);
    if (GetParam().message == nullptr) {
      EXPECT_EQ(got, Lines{kGardenLook});
      EXPECT_EQ(WhereIs(bob_), Inv(garden_));
      return;
    }
    EXPECT_EQ(got, Lines{Reply({Red(GetParam().message)})});
    EXPECT_EQ(WhereIs(bob_), Inv(hall_));
    EXPECT_TRUE(Writes(ann_).empty());
    EXPECT_TRUE(Writes(cat_).empty());
  }
};

// Plain vetoes compare the command word as typed.
class PlainVetoTest : public VetoTest {};

TEST_P(PlainVetoTest, OnAThingHere) {
  AddItem("a statue", {"STATUE"}, hall_,
          attr::NewVetoes({attr::NewVeto("NORTH", "The statue glares.")}));
  check();
}

TEST_P(PlainVetoTest, OnAnotherPlayer) {
  ann_->Add(attr::NewVetoes({attr::NewVeto("NORTH", "The statue glares.")}));
  check();
}

TEST_P(PlainVetoTest, OnTheLocation) {
  hall_->Add(attr::NewVetoes({attr::NewVeto("NORTH", "The statue glares.")}));
  check();
}

INSTANTIATE_TEST_SUITE_P(
    Words, PlainVetoTest,
    ::testing::Values(Blocked{"Typed", "north", "The statue glares."},
                      Blocked{"OtherWord", "n", nullptr}),
    [](const auto& p) { return std::string(p.param.name); });

// Doors and barriers read the command word as a direction.
class DirectionVetoTest : public VetoTest {};

TEST_P(DirectionVetoTest, ClosedDoor) {
  has::ThingPtr door =
      AddItem("a wooden door", {"DOOR"}, hall_,
              attr::NewDoor(attr::kNorth, false, std::chrono::seconds(0),
                            std::chrono::seconds(0)));
  check();
  // Once open, nothing is in the way.
  attr::FindDoor(*door).Open();
  EXPECT_EQ(Run(bob_, GetParam().line), Lines{kGardenLook});
}

TEST_P(DirectionVetoTest, BarrierDenyingTheActor) {
  AddItem("a wooden door", {"BARRIER"}, hall_,
          attr::NewBarrier(attr::kNorth, {}, {"BOB"}));
  check();
}

INSTANTIATE_TEST_SUITE_P(
    Words, DirectionVetoTest,
    ::testing::Values(
        Blocked{"Short", "n",
                "You cannot go north, a wooden door is blocking your way."},
        Blocked{"Long", "NORTH",
                "You cannot go north, a wooden door is blocking your way."}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(MoveTest, BarrierOfTheLocationAndWhoPasses) {
  hall_->Add(attr::NewBarrier(attr::kNorth, {"FRIEND"}, {"BOB", "ANN"}));
  EXPECT_EQ(Run(bob_, "n"),
            Lines{Reply({Red(
                "You cannot go north, something is blocking your way.")})});
  EXPECT_TRUE(Writes(ann_).empty());

  // An allowed alias wins over a denied one; a name in neither set passes.
  has::ThingPtr eve = AddPlayer("Eve", hall_, {"EVE", "ANN", "FRIEND"});
  Run(eve, "n");
  EXPECT_EQ(WhereIs(eve), Inv(garden_));
  has::ThingPtr fay = AddPlayer("Fay", hall_);
  Run(fay, "n");
  EXPECT_EQ(WhereIs(fay), Inv(garden_));
}

}  // namespace
}  // namespace tarnway::cmd::testing
