/*
 * Exercises doors against a clock that the tests advance by hand. Switching a door away from its
 * initial state queues a command naming its UID, which the tests collect once the delay has
 * passed. A door and its other side are two Things with one shared state, so either can switch it
 * or cancel the return. Further cases cover vetoes, logged failures, copying, dumping and the text
 * form.
 */
#include "attr/door.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "attr/direction.h"
#include "attr/exits.h"
#include "attr/locate.h"
#include "attr/name.h"
#include "scheduling_fixture.h"
#include "text/tree/tree.h"

namespace tarnway::attr::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

has::Door& door(const has::ThingPtr& t) { return FindDoor(*t); }

// Two locations, B north of A, and a door in A blocking north.
class DoorTest : public ScheduledTest {
 protected:
  // The base fixture is set up before anything is registered with FreeAtEnd. AutoLink also gives B
  // the exit south to A, which is the way the other side of a north door faces.
  void SetUp() override {
    ScheduledTest::SetUp();
    FreeAtEnd(a_);
    FreeAtEnd(b_);
    FindExits(*a_).AutoLink(kNorth, Inv(b_));
  }

  // The door starts alone in A: tests that need its counterpart in B call OtherSide themselves.
  // With the default jitter of zero the return falls due exactly at the reset delay, which the
  // one-second boundary checks rely on.
  has::ThingPtr makeDoor(bool open, std::chrono::nanoseconds reset,
                         std::chrono::nanoseconds jitter = 0s) {
    has::ThingPtr d = NewThingWith(NewName("a wooden door"),
                                   NewDoor(kNorth, open, reset, jitter));
    Place(d, a_);
    return d;
  }

  // The other side's Thing in B, once made.
  has::ThingPtr otherSide() {
    for (const has::ThingPtr& t : FindInventory(*b_).Everything()) {
      // FindDoor gives an answer even for a Thing without a door, so Found decides whether the
      // attribute is real.
      if (FindDoor(*t).Found()) return t;
    }
    return nullptr;
  }

  has::ThingPtr a_ = NewLocation("A");
  has::ThingPtr b_ = NewLocation("B");
};

TEST_F(DoorTest, OpeningSchedulesTheCloseAfterTheResetDelay) {
  has::ThingPtr d = makeDoor(false, 1min);
  door(d).Open();
  EXPECT_TRUE(door(d).Opened());
  Advance(59s);
  EXPECT_THAT(TakeInputs(), IsEmpty());
  Advance(1s);
  std::vector<Delivery> got = TakeDeliveries();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].input, "CLOSE " + d->UID());
  EXPECT_EQ(got[0].actor, d);
}

TEST_F(DoorTest, ClosingByHandCancelsAndReopeningSchedulesAgain) {
  has::ThingPtr d = makeDoor(false, 1min);
  door(d).Open();
  Advance(30s);
  door(d).Close();
  // The clock ends at 2m30s, past both 1m, when the first return was due, and 1m30s, a minute
  // after the closing. Silence shows that the return was cancelled and that going back to the
  // initial state queues nothing new.
  Advance(2min);
  EXPECT_THAT(TakeInputs(), IsEmpty());

  door(d).Open();
  Advance(59s);
  EXPECT_THAT(TakeInputs(), IsEmpty());
  Advance(1s);
  EXPECT_THAT(TakeInputs(), ElementsAre("CLOSE " + d->UID()));
}

TEST_F(DoorTest, AnOpenDoorClosedSchedulesTheOpen) {
  has::ThingPtr d = makeDoor(true, 10s);
  door(d).Open();  // already open: nothing
  Advance(1min);
  EXPECT_THAT(TakeInputs(), IsEmpty());
  // Closed is the departure from the initial state here, so the queued command is OPEN rather than
  // CLOSE.
  door(d).Close();
  Advance(10s);
  EXPECT_THAT(TakeInputs(), ElementsAre("OPEN " + d->UID()));
}

TEST_F(DoorTest, WithoutResetOrJitterNeverReturns) {
  has::ThingPtr d = makeDoor(false, 0s);
  door(d).Open();
  Advance(24h);
  EXPECT_THAT(TakeInputs(), IsEmpty());
  EXPECT_TRUE(door(d).Opened());
}

TEST_F(DoorTest, JitterAloneSchedulesTheReturn) {
  has::ThingPtr d = makeDoor(false, 0s, 5s);
  door(d).Open();
  // The jitter bounds the extra delay, so with no reset the return is due after 5 seconds at the
  // latest.
  Advance(5s);
  EXPECT_THAT(TakeInputs(), ElementsAre("CLOSE " + d->UID()));
}

TEST_F(DoorTest, OtherSideSharesTheStateAndFacesBack) {
  has::ThingPtr d = makeDoor(false, 1min);
  door(d).OtherSide();
  has::ThingPtr other = otherSide();
  ASSERT_NE(other, nullptr);
  EXPECT_NE(other->UID(), d->UID());
  EXPECT_EQ(door(other).Direction(), kSouth);
  EXPECT_EQ(FindLocate(*other).Where(), Inv(b_));

  door(d).Open();
  EXPECT_TRUE(door(other).Opened());
  // Closing the other side cancels the return the first side scheduled.
  Advance(10s);
  door(other).Close();
  EXPECT_TRUE(door(d).Closed());
  Advance(2min);
  EXPECT_THAT(TakeInputs(), IsEmpty());

  // A second call makes no second copy.
  door(d).OtherSide();
  door(other).OtherSide();
  EXPECT_EQ(FindInventory(*b_).Everything().size(), 1u);
}

TEST_F(DoorTest, TheReturnIsScheduledForTheSideThatWasSwitched) {
  has::ThingPtr d = makeDoor(false, 1min);
  door(d).OtherSide();
  has::ThingPtr other = otherSide();
  ASSERT_NE(other, nullptr);
  door(other).Open();
  Advance(1min);
  std::vector<Delivery> got = TakeDeliveries();
  ASSERT_EQ(got.size(), 1u);
  // The command carries the UID of the side that was opened, although both sides share one state.
  EXPECT_EQ(got[0].input, "CLOSE " + other->UID());
}

TEST_F(DoorTest, OtherSideFailuresAreLoggedOnce) {
  // Nowhere.
  has::ThingPtr loose =
      NewThingWith(NewName("a gate"), NewDoor(kNorth, false, 0s, 0s));
  door(loose).OtherSide();
  EXPECT_TRUE(logs_.Contains(
      "Parent of door \"a gate\" is nowhere, cannot create other side"));

  // In a place without exits.
  has::ThingPtr shed = NewThingWith(NewName("shed"), NewInventory());
  // Without a name attribute the log falls back to 'door', whose single quotes appear inside the
  // message's double ones.
  has::ThingPtr hatch = NewThingWith(NewDoor(kUp, false, 0s, 0s));
  Place(hatch, shed);
  door(hatch).OtherSide();
  EXPECT_TRUE(logs_.Contains(
      "Parent of door \"'door'\" has no exits, cannot create other side"));

  // No exit in the door's direction.
  has::ThingPtr trap =
      NewThingWith(NewName("a trapdoor"), NewDoor(kDown, false, 0s, 0s));
  Place(trap, a_);
  door(trap).OtherSide();
  EXPECT_TRUE(
      logs_.Contains("There is no exit \"down\" for Door \"a trapdoor\" "
                     "to block, cannot add other side"));
  logs_.Clear();
  door(trap).OtherSide();
  EXPECT_THAT(logs_.Messages(), IsEmpty()) << "tried once only";

  // A door attribute on no Thing.
  auto bare = NewDoor(kNorth, false, 0s, 0s);
  bare->OtherSide();
  EXPECT_TRUE(logs_.Contains("Door attribute has no parent"));
}

TEST_F(DoorTest, ClosedDoorVetoesMovesThroughItsExit) {
  has::ThingPtr d = makeDoor(false, 0s);
  has::ThingPtr actor = NewThingWith(NewName("Bob"));
  has::VetoPtr veto = door(d).Check(*actor, {"north"});
  ASSERT_NE(veto, nullptr);
  // The veto reports the full upper-case direction. Short forms are normalized before comparing,
  // so "N" is stopped as well, and words after the first are ignored.
  EXPECT_EQ(veto->Command(), "NORTH");
  EXPECT_EQ(veto->Message(),
            "You cannot go north, a wooden door is blocking your way.");
  EXPECT_NE(door(d).Check(*actor, {"N", "x"}), nullptr);
  EXPECT_EQ(door(d).Check(*actor, {"south"}), nullptr);
  EXPECT_EQ(door(d).Check(*actor, {"GET", "north"}), nullptr)
      << "only the command word counts";
  door(d).Open();
  EXPECT_EQ(door(d).Check(*actor, {"north"}), nullptr);
}

TEST_F(DoorTest, DescribesItsState) {
  has::ThingPtr d = makeDoor(false, 0s);
  // The cast goes down to the concrete Door and then to its Describer base. static_cast makes no
  // run-time check, so the attribute must really be a Door. The reference stays bound to it and
  // sees the later opening.
  auto& describer =
      static_cast<const has::Describer&>(static_cast<const Door&>(door(d)));
  EXPECT_EQ(describer.Describe(), "It is closed.");
  door(d).Open();
  EXPECT_EQ(describer.Describe(), "It is open.");
}

TEST_F(DoorTest, FreeCallsOffThePendingReturn) {
  has::ThingPtr d = makeDoor(false, 1min);
  door(d).Open();
  d->Free();
  Advance(2min);
  EXPECT_THAT(TakeInputs(), IsEmpty());
}

TEST_F(DoorTest, CopyHasAFreshStateInItsInitialState) {
  has::ThingPtr d = makeDoor(false, 1min);
  door(d).Open();
  has::AttributePtr copy = door(d).Copy();
  auto& c = static_cast<Door&>(*copy);
  EXPECT_TRUE(c.Closed());
  // A copy gets a State of its own, unlike the other side of a door, so switching one leaves the
  // other alone.
  EXPECT_NE(c.State(), static_cast<Door&>(door(d)).State());
  // These match although one door is open and the other closed: the written OPEN value is the
  // initial setting, not the current state.
  EXPECT_EQ(c.Marshal(), door(d).Marshal());
}

TEST_F(DoorTest, DumpShowsTheTimeLeft) {
  has::ThingPtr d = makeDoor(false, 1min);
  text::Tree tree;
  door(d).Dump(tree.Branch());
  EXPECT_THAT(tree.Render(), HasSubstr("due: expired"));
  door(d).Open();
  Advance(15s);
  text::Tree later;
  door(d).Dump(later.Branch());
  std::string out = later.Render();
  EXPECT_THAT(out, HasSubstr("attr::Door - exit: \"north\""));
  EXPECT_THAT(out, HasSubstr("reset: \"1m0s\", jitter: \"0s\", initially "
                             "open: false, open: true"));
  // 60 seconds of reset less the 15 that passed leave 45.
  EXPECT_THAT(out, HasSubstr("due: 45s"));
}

struct DoorFieldCase {
  const char* name;
  const char* data;
  has::Field want;
  const char* logged;  // "" for nothing
};

class DoorFieldTest : public ::testing::TestWithParam<DoorFieldCase> {};

TEST_P(DoorFieldTest, ReadsAndWritesBack) {
  tarnway::testing::LogCapture logs;
  has::AttributePtr d = Door::Null().Unmarshal(GetParam().data);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->Marshal(), GetParam().want);
  if (*GetParam().logged) {
    EXPECT_TRUE(logs.Contains(GetParam().logged))
        << ::testing::PrintToString(logs.Messages());
  } else {
    EXPECT_THAT(logs.Messages(), IsEmpty());
  }
}

// Written fields come out upper-case with sorted keys, whatever the input order, and a bare "open"
// means true. A bad value costs only its own field: "reset→soon jitter→1m30s" keeps the jitter and
// leaves reset at 0S. An unusable exit becomes north without a log message.
INSTANTIATE_TEST_SUITE_P(
    Fields, DoorFieldTest,
    ::testing::Values(
        DoorFieldCase{"Full",
                      "exit→e open reset→1m jitter→10s",
                      {"door", "EXIT→EAST JITTER→10S OPEN→TRUE RESET→1M"},
                      ""},
        DoorFieldCase{"Defaults",
                      "",
                      {"door", "EXIT→NORTH JITTER→0S OPEN→FALSE RESET→0S"},
                      ""},
        DoorFieldCase{"BadExitIsNorth",
                      "exit→forward open→false",
                      {"door", "EXIT→NORTH JITTER→0S OPEN→FALSE RESET→0S"},
                      ""},
        DoorFieldCase{"UnknownKey",
                      "exit→up colour→red",
                      {"door", "EXIT→UP JITTER→0S OPEN→FALSE RESET→0S"},
                      "Door.unmarshal unknown attribute: \"COLOUR\": \"RED\""},
        DoorFieldCase{"BadBoolean",
                      "open→maybe",
                      {"door", "EXIT→NORTH JITTER→0S OPEN→FALSE RESET→0S"},
                      "Boolean field has invalid value \"MAYBE\""},
        DoorFieldCase{"BadDuration",
                      "reset→soon jitter→1m30s",
                      {"door", "EXIT→NORTH JITTER→1M30S OPEN→FALSE RESET→0S"},
                      "Duration field has invalid value"}),
    [](const auto& tc) { return std::string(tc.param.name); });

}  // namespace
}  // namespace tarnway::attr::testing
