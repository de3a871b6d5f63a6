// The commands the world runs by itself, brought on with the fake clock:
// a creature acting out its texts ($ACTION), items cleared away
// ($CLEANUP), Things coming back at their origin ($RESET), and a player
// appearing in the game ($POOF).
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "attr/action.h"
#include "attr/cleanup.h"
#include "attr/direction.h"
#include "attr/inventory.h"
#include "attr/on_action.h"
#include "attr/on_text.h"
#include "attr/reset.h"
#include "event/queue.h"
#include "item_fixture.h"

namespace tarnway::cmd::testing {
namespace {

using std::chrono::minutes;
using std::chrono::seconds;

// Bob stands in the hall and the garden lies north of it, so a test can walk him out of sight or
// put a listener next door. Time moves by Advance alone, which lets the tests pin an event to its
// second.
class ScriptedTest : public ItemTest {
 protected:
  void SetUp() override {
    ItemTest::SetUp();
    hall_ = AddLocation("the hall");
    garden_ = AddLocation("the garden");
    // CleanupTest walks Bob out with "n" along this link, and the parrot's speech reaches Ann
    // through it.
    Link(hall_, attr::kNorth, garden_);
    bob_ = AddPlayer("Bob", hall_);
  }

  // Once the events have stopped: a pending step holds its Thing.
  void FreeWorld() override { FreeAll({hall_, garden_, bob_}); }

  // A location or player added here has to go into the FreeAll list in FreeWorld as well.
  has::ThingPtr hall_, garden_, bob_;
};

// The text after $act follows the creature's name, and "a cat" turns into "The cat" at the start
// of the line: "$act purrs." is seen as "The cat purrs."
TEST_F(ScriptedTest, ACreatureActsOutItsTexts) {
  has::ThingPtr cat =
      AddItem("a cat", {"CAT"}, hall_, attr::NewAction(seconds(10), {}),
              attr::NewOnAction({"$act purrs."}));
  attr::FindAction(*cat).Schedule();

  // Nothing at 9 seconds and one write at 10 shows that the delay is neither cut short nor run
  // over.
  Advance(seconds(9));
  EXPECT_TRUE(Writes(bob_).empty());
  Advance(seconds(1));
  EXPECT_EQ(Writes(bob_), Lines{Seen({Yellow("The cat purrs.")})});
  // And again, every ten seconds.
  ClearWrites();
  // There is no second call of Schedule: the action has to queue its own next turn.
  Advance(seconds(10));
  EXPECT_EQ(Writes(bob_), Lines{Seen({Yellow("The cat purrs.")})});
}

TEST_F(ScriptedTest, AnActNeedingMoreLocksRunsOnceAndGoesOn) {
  // Speech is heard next door: the act runs a second pass for the garden.
  has::ThingPtr ann = AddPlayer("Ann", garden_);
  has::ThingPtr parrot =
      AddItem("a parrot", {"PARROT"}, hall_, attr::NewAction(seconds(10), {}),
              attr::NewOnAction({"say Hello!"}));
  attr::FindAction(*parrot).Schedule();
  Advance(seconds(10));
  // If the first pass had kept its output when the second ran, there would be two writes here.
  EXPECT_EQ(Writes(bob_).size(), 1u);
  EXPECT_EQ(Writes(ann).size(), 1u);
  // The one pending event is the parrot's next turn. None would mean that the extra pass ended the
  // action, and two that each pass had queued a turn.
  EXPECT_EQ(event::Pending(), 1);
}

// on_cleanup has three states: unset adds no OnCleanup, so the default text shows; a text replaces
// the default; an empty text silences it.
struct CleanupCase {
  const char* name;
  std::optional<std::string> on_cleanup;
  bool watched;                     // Bob is in the hall
  std::optional<std::string> seen;  // what Bob sees, if anything
};

class CleanupTest : public ScriptedTest,
                    public ::testing::WithParamInterface<CleanupCase> {};

// The ball gets into the hall by Bob's DROP, after which it must last 59 seconds and be gone at
// 60.
TEST_P(CleanupTest, TheItemGoesAndThoseHereSeeIt) {
  const CleanupCase& c = GetParam();
  has::ThingPtr ball =
      AddItem("a ball", {"BALL"}, bob_, attr::NewCleanup(minutes(1), {}));
  if (c.on_cleanup) ball->Add(attr::NewOnCleanup(*c.on_cleanup));
  Run(bob_, "drop ball");
  if (!c.watched) Run(bob_, "n");
  ClearWrites();

  Advance(seconds(59));
  EXPECT_TRUE(InPlay(hall_, ball));
  Advance(seconds(1));
  EXPECT_FALSE(InPlay(hall_, ball));
  EXPECT_TRUE(ball->Freed());  // it came from nowhere: destroyed
  if (c.seen) {
    EXPECT_EQ(Writes(bob_), Lines{Seen({Yellow(*c.seen)})});
  } else {
    EXPECT_TRUE(Writes(bob_).empty());
  }
}

// NobodyThere has the same text as OwnText, so only Bob's absence can account for his seeing
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, CleanupTest,
    ::testing::Values(
        CleanupCase{"DefaultText", std::nullopt, true,
                    "You are sure you noticed a ball here, but you can't see "
                    "it now."},
        CleanupCase{"OwnText", "The ball rolls away.", true,
                    "The ball rolls away."},
        CleanupCase{"EmptyTextIsQuiet", "", true, std::nullopt},
        CleanupCase{"NobodyThere", "The ball rolls away.", false,
                    std::nullopt}),
    [](const auto& p) { return std::string(p.param.name); });

// The ball is in Bob's hands while the script runs in the hall, as when an item is picked up
// before its cleanup comes due. The UID then names something that is no longer there, and the
// command must leave it alone without a word.
TEST_F(ScriptedTest, ACleanupOfWhatWasTakenDoesNothing) {
  has::ThingPtr ball = AddItem("a ball", {"BALL"}, bob_);
  RunScript(hall_, "$cleanup " + ball->UID());
  EXPECT_EQ(Holds(bob_), has::ThingList{ball});
  EXPECT_TRUE(Writes(bob_).empty());
  // And a player cannot call one up.
  EXPECT_EQ(Run(bob_, "$cleanup " + ball->UID()), Lines{Reply({Red("Ehh?")})});
}

// Here the first flag of NewReset is set, and GET hands out a copy while the loaf itself goes out
// of play. The lamp below has neither flag, and the chest has the second, which makes it wait for
// its contents.
TEST_F(ScriptedTest, ASpawnableItemTakenComesBackAtItsOrigin) {
  has::ThingPtr loaf = AddItem("a loaf", {"LOAF"}, hall_,
                               attr::NewReset(minutes(2), {}, true, false));
  SetOriginHere(loaf);
  Run(bob_, "get loaf");
  // This must stop the test on failure, as the next line reads the first element.
  ASSERT_EQ(Holds(bob_).size(), 1u);
  EXPECT_NE(Holds(bob_)[0], loaf);  // Bob has a fresh copy
  EXPECT_TRUE(OutOfPlay(hall_, loaf));
  ClearWrites();

  // The clock has not moved since the GET, so the two minutes count from the taking.
  Advance(minutes(2));
  EXPECT_TRUE(InPlay(hall_, loaf));
  EXPECT_EQ(
      Writes(bob_),
      Lines{Seen({Yellow("You notice a loaf that you didn't see before.")})});
}

// on_reset works as on_cleanup does above: unset gives the default text, empty gives none.
struct ResetCase {
  const char* name;
  std::optional<std::string> on_reset;
  std::optional<std::string> seen;
};

class ResetTextTest : public ScriptedTest,
                      public ::testing::WithParamInterface<ResetCase> {};

TEST_P(ResetTextTest, TheReturnIsSeenAsTheThingSays) {
  has::ThingPtr lamp = AddItem("a lamp", {"LAMP"}, hall_,
                               attr::NewReset(minutes(1), {}, false, false));
  if (GetParam().on_reset) lamp->Add(attr::NewOnReset(*GetParam().on_reset));
  SetOriginHere(lamp);
  // The lamp has an origin, so JUNK puts it out of play to come back later, where the ball of
  // CleanupTest, which has none, is destroyed.
  Run(bob_, "junk lamp");
  EXPECT_TRUE(OutOfPlay(hall_, lamp));
  ClearWrites();

  Advance(minutes(1));
  EXPECT_TRUE(InPlay(hall_, lamp));
  if (GetParam().seen) {
    EXPECT_EQ(Writes(bob_), Lines{Seen({Yellow(*GetParam().seen)})});
  } else {
    EXPECT_TRUE(Writes(bob_).empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ResetTextTest,
    ::testing::Values(
        ResetCase{"DefaultText", std::nullopt,
                  "You notice a lamp that you didn't see before."},
        ResetCase{"OwnText", "A lamp flickers into being.",
                  "A lamp flickers into being."},
        ResetCase{"EmptyTextIsQuiet", "", std::nullopt}),
    [](const auto& p) { return std::string(p.param.name); });

// The chest is due at 60 seconds and the coin at 90. At 60 the chest finds the coin away and waits
// another whole minute, so it appears at 120 and not at 90, when the coin returns.
TEST_F(ScriptedTest, AContainerWaitsForItsContents) {
  has::ThingPtr chest =
      AddItem("a chest", {"CHEST"}, hall_, attr::NewInventory(),
              attr::NewReset(minutes(1), {}, false, true));
  has::ThingPtr coin = AddItem("a coin", {"COIN"}, chest,
                               attr::NewReset(seconds(90), {}, false, false));
  SetOriginHere(chest);
  SetOriginHere(coin);
  // Both are put out of play by hand, so their resets have to be scheduled by hand too; GET and
  // JUNK see to that in the tests above.
  attr::FindInventory(*chest).Disable(*coin);
  attr::FindInventory(*hall_).Disable(*chest);
  attr::FindReset(*chest).Schedule();
  attr::FindReset(*coin).Schedule();

  Advance(minutes(1));  // the coin is still away: the chest waits
  EXPECT_TRUE(OutOfPlay(hall_, chest));
  Advance(seconds(30));  // the coin is back, inside the chest, unseen
  EXPECT_TRUE(InPlay(chest, coin));
  EXPECT_TRUE(OutOfPlay(hall_, chest));
  EXPECT_TRUE(Writes(bob_).empty());

  Advance(seconds(30));  // a full delay after it first waited
  EXPECT_TRUE(InPlay(hall_, chest));
  EXPECT_EQ(
      Writes(bob_),
      Lines{Seen({Yellow("You notice a chest that you didn't see before.")})});
}

// Neither a UID of something in play nor a $reset with no UID may move the lamp or show Bob a
// return that did not happen.
TEST_F(ScriptedTest, AResetOfWhatIsInPlayDoesNothing) {
  has::ThingPtr lamp = AddItem("a lamp", {"LAMP"}, hall_);
  RunScript(hall_, "$reset " + lamp->UID());
  RunScript(hall_, "$reset");
  EXPECT_TRUE(InPlay(hall_, lamp));
  EXPECT_TRUE(Writes(bob_).empty());
}

TEST_F(ScriptedTest, PoofShowsTheNewcomerAndItsView) {
  has::ThingPtr ann = AddPlayer("Ann", hall_);
  // LOOK supplies the expected view, so the test does not depend on how a location is described.
  Lines view = Run(bob_, "look");
  EXPECT_EQ(RunScript(bob_, "$POOF"), "$POOF");
  // The view, then where help is.
  ASSERT_EQ(view.size(), 1u);
  const std::string prompt(kPrompt);
  // The prompt comes off the end of the view because $POOF sends view and help line as one write,
  // with a single prompt after both.
  std::string looked = view[0].substr(0, view[0].size() - prompt.size());
  EXPECT_EQ(Writes(bob_),
            Lines{looked +
                  Yellow("Type HELP for help, or HELP START if you are new.") +
                  "\n" + prompt});
  EXPECT_EQ(
      Writes(ann),
      Lines{Seen({Green("There is a cloud of smoke from which Bob emerges "
                        "coughing and spluttering.")})});
}

}  // namespace
}  // namespace tarnway::cmd::testing
