// HIT: refusals and vetoes that stop a fight, the slap, a blow, and a fight
// to the death: the victim's tombstone and QUIT, the killer hearing the
// farewell, and one blow however many locations the victim's things need.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "attr/body.h"
#include "attr/direction.h"
#include "attr/gender.h"
#include "attr/health.h"
#include "attr/inventory.h"
#include "attr/on_text.h"
#include "attr/reset.h"
#include "attr/usable_item.h"
#include "attr/vetoes.h"
#include "config/config.h"
#include "item_fixture.h"
#include "player_fixture.h"
#include "stats/player_list.h"

namespace tarnway::cmd::testing {
namespace {

// The tombstone as the victim's terminal receives it: hard spaces, which
// the connection's wrapping shows as blanks.
std::string tomb() {
  std::string plain =
      "\n      ______\n     /      \\\n    /        \\\n    | R.I.P. |\n"
      "    |        |\n    |        |\n    |        |\n  __|________|__\n";
  EXPECT_EQ(plain.size(), 120u);
  std::string out;
  for (char c : plain)
    out += c == ' ' ? std::string("\u2420") : std::string(1, c);
  return out;
}

class CombatTest : public ItemTest {
 protected:
  void SetUp() override {
    ItemTest::SetUp();
    hall_ = AddLocation("the hall");
    bob_ = AddPlayer("Bob", hall_);
    ann_ = AddPlayerInGame("Ann", hall_);
    ann_->Add(attr::NewHealth(30, 30, 2, 10));
    ann_->Add(attr::NewDefaultBody());
    SetAccount(ann_);
    cat_ = AddPlayer("Cat", hall_);
  }

  static int64_t HealthOf(const has::ThingPtr& t) {
    return attr::FindHealth(*t).State().first;
  }

  TempDataDir data_;
  // Once the events have stopped: a pending step holds its Thing.
  void FreeWorld() override { FreeAll({hall_, bob_, ann_, cat_}); }

  has::ThingPtr hall_, bob_, ann_, cat_;
};

TEST_F(CombatTest, ABlowTakesFive) {
  EXPECT_EQ(Run(bob_, "hit ann"), Lines{Reply({Green("You hit Ann")})});
  EXPECT_EQ(Writes(ann_), Lines{Seen({Red("Bob hits you.")})});
  EXPECT_EQ(Writes(cat_), Lines{Seen({Yellow("You see Bob hit Ann.")})});
  EXPECT_EQ(HealthOf(ann_), 25);
}

TEST_F(CombatTest, SlappingOneself) {
  bob_->Add(attr::NewHealth(30, 30, 2, 10));
  EXPECT_EQ(Run(bob_, "hit bob"),
            Lines{Reply({Green("You give yourself a slap. Awake now?")})});
  EXPECT_EQ(Writes(cat_), Lines{Seen({Yellow("Bob slaps themself.")})});
  // With a gender, the text has it.
  has::ThingPtr eve = AddPlayer("Eve", hall_);
  eve->Add(attr::NewHealth(30, 30, 2, 10));
  eve->Add(attr::NewGender(2));
  ClearWrites();
  Run(eve, "hit eve");
  EXPECT_EQ(Writes(cat_), Lines{Seen({Yellow("Eve slaps herself.")})});
  EXPECT_EQ(HealthOf(bob_), 30);
}

using HitRefusalTest = Refusals<CombatTest>;

TEST_P(HitRefusalTest, NoBlowAndNothingSeen) {
  AddItem("a red ball", {"BALL", "+RED"}, hall_);
  AddItem("a blue ball", {"BALL", "+BLUE"}, hall_);
  EXPECT_EQ(Run(bob_, GetParam().line), Lines{GetParam().reply});
  EXPECT_TRUE(Writes(ann_).empty());
  EXPECT_TRUE(Writes(cat_).empty());
  EXPECT_EQ(HealthOf(ann_), 30);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HitRefusalTest,
    ::testing::Values(
        Refusal{"NoWords", "hit", Reply({Yellow("You go to hit... someone?")})},
        Refusal{"Unknown", "hit xyzzy",
                Reply({Red("You see no 'XYZZY' to hit.")})},
        Refusal{"WordsLeft", "hit green ann",
                Reply({Red("You see no 'GREEN ANN' to hit.")})},
        Refusal{"TooFew", "hit 3rd ball",
                Reply({Red("There are not that many 'BALL' to hit.")})},
        Refusal{"Several", "hit all ball",
                Reply({Red("You can only hit one person at a time.")})},
        Refusal{"NoHealth", "hit red ball",
                Reply({Red("Hitting the red ball is not going to accomplish "
                           "much...")})}),
    RefusalName);

TEST_F(CombatTest, ACrowdIsNoPlaceForAFight) {
  config::Inventory.CrowdSize = 2;
  EXPECT_EQ(
      Run(bob_, "hit ann"),
      Lines{Reply({Yellow("It's too crowded in here to start a fight.")})});
  EXPECT_EQ(HealthOf(ann_), 30);
}

TEST_F(CombatTest, AnyThingHereCanForbidFighting) {
  for (bool on_location : {true, false}) {
    SCOPED_TRACE(on_location ? "location" : "guard");
    has::ThingPtr here = AddLocation("the temple");
    has::ThingPtr guard = AddItem("a guard", {"GUARD"}, here);
    (on_location ? here : guard)
        ->Add(attr::NewVetoes({attr::NewVeto("COMBAT", "Not in here!")}));
    has::Inventory& temple = attr::FindInventory(*here);
    attr::FindInventory(*hall_).Move(*bob_, temple);
    attr::FindInventory(*hall_).Move(*ann_, temple);
    EXPECT_EQ(Run(bob_, "hit ann"), Lines{Reply({Red("Not in here!")})});
    EXPECT_EQ(HealthOf(ann_), 30);
    temple.Move(*bob_, attr::FindInventory(*hall_));
    temple.Move(*ann_, attr::FindInventory(*hall_));
  }
}

TEST_F(CombatTest, AFightToTheDeath) {
  // The sword goes back to the vault when Ann quits: its lock is taken
  // before the blow, in a second pass, and the blow is struck once.
  has::ThingPtr vault = AddLocation("the vault");
  has::ThingPtr sword =
      AddItem("a sword", {"SWORD"}, vault,
              attr::NewReset(std::chrono::minutes(5), {}, false, false));
  SetOriginHere(sword);
  has::ThingPtr dan = AddPlayer("Dan", vault);
  attr::FindInventory(*vault).Move(*sword, attr::FindInventory(*ann_));
  ASSERT_TRUE(attr::FindBody(*ann_).Hold(*attr::FindHoldable(*sword)));
  has::ThingPtr ball = AddItem("a ball", {"BALL"}, ann_);
  attr::FindHealth(*ann_).Adjust(-25);

  const std::string farewell =
      "Ann gives a strangled cry of 'Bye Bye', slowly fades away and is gone.";
  EXPECT_EQ(Run(bob_, "hit ann"),
            Lines{Reply({Green("You hit Ann"), Green("You killed Ann!"),
                         Yellow(farewell)})});
  EXPECT_EQ(Writes(cat_),
            Lines{Seen({Yellow("You see Bob hit Ann."),
                        Yellow("You see Bob kill Ann!"), Yellow(farewell)})});
  EXPECT_TRUE(Writes(dan).empty());  // the vault is far from the fight
  // No prompt after quitting: only the prompt's colour.
  EXPECT_EQ(
      Writes(ann_),
      Lines{"\n" + Red("Bob hits you.") + "\n" + Red("Bob killed you!") +
            "\x1b[0m" + tomb() + "\n" + Yellow("You stop holding the sword.") +
            "\n" + Yellow("You leave the sword behind.") + "\n" +
            Green("You have been saved.") + "\n" +
            Green("You leave this world behind.") + "\n" +
            "\x1b[0m\n[Press Enter for Main Menu]\n" + "\n\x1b[35m"});

  EXPECT_EQ(HealthOf(ann_), 0);
  EXPECT_EQ(WhereIs(ann_), nullptr);
  EXPECT_FALSE(stats::Players().Find(*ann_));
  EXPECT_TRUE(OutOfPlay(vault, sword));
  // The ball is kept and saved; the sword is not.
  EXPECT_EQ(Holds(ann_), has::ThingList{ball});
  recordjar::Jar jar = ReadPlayerFile();
  ASSERT_EQ(jar.size(), 3u);
  EXPECT_EQ(jar[2]["NAME"], "a ball");

  // The sword comes back at its origin after its reset.
  Advance(std::chrono::minutes(5));
  EXPECT_TRUE(InPlay(vault, sword));
}

TEST_F(CombatTest, ACreatureKilledLeavesTheWorld) {
  has::ThingPtr rat =
      AddItem("a rat", {"RAT"}, hall_, attr::NewHealth(5, 10, 0, 10));
  const std::string farewell =
      "a rat gives a strangled cry of 'Bye Bye', slowly fades away and is "
      "gone.";
  EXPECT_EQ(Run(bob_, "hit rat"),
            Lines{Reply({Green("You hit the rat"), Green("You killed the rat!"),
                         Yellow(farewell)})});
  EXPECT_EQ(Writes(cat_), Lines{Seen({Yellow("You see Bob hit the rat."),
                                      Yellow("You see Bob kill the rat!"),
                                      Yellow(farewell)})});
  EXPECT_EQ(WhereIs(rat), nullptr);
  EXPECT_FALSE(InPlay(hall_, rat));
}

TEST_F(CombatTest, ACreatureWithAResetComesBackWholeWithItsThings) {
  // The rat started in the yard with a crumb and wandered into the hall
  // with a ring it picked up in the vault; Dan waits in the yard.
  has::ThingPtr yard = AddLocation("the yard");
  has::ThingPtr vault = AddLocation("the vault");
  has::ThingPtr dan = AddPlayer("Dan", yard);
  has::ThingPtr rat = AddItem(
      "a rat", {"RAT"}, yard, attr::NewHealth(10, 10, 0, 10),
      attr::NewReset(std::chrono::minutes(5), {}, false, false),
      attr::NewOnReset("A rat scurries out of a hole."), attr::NewInventory());
  SetOriginHere(rat);
  has::ThingPtr crumb = AddItem("a crumb", {"CRUMB"}, rat);
  SetOriginHere(crumb);
  has::ThingPtr ring = AddItem("a ring", {"RING"}, vault);
  SetOriginHere(ring);
  attr::FindInventory(*vault).Move(*ring, attr::FindInventory(*rat));
  attr::FindInventory(*yard).Move(*rat, attr::FindInventory(*hall_));
  attr::FindHealth(*rat).Adjust(-5);

  const std::string farewell =
      "a rat gives a strangled cry of 'Bye Bye', slowly fades away and is "
      "gone.";
  EXPECT_EQ(Run(bob_, "hit rat"),
            Lines{Reply({Green("You hit the rat"), Green("You killed the rat!"),
                         Yellow(farewell)})});
  EXPECT_EQ(Writes(cat_), Lines{Seen({Yellow("You see Bob hit the rat."),
                                      Yellow("You see Bob kill the rat!"),
                                      Yellow(farewell)})});
  // Gone from the fight, waiting at home out of play, whole again.
  EXPECT_FALSE(InPlay(hall_, rat));
  EXPECT_FALSE(OutOfPlay(hall_, rat));
  EXPECT_TRUE(OutOfPlay(yard, rat));
  EXPECT_EQ(HealthOf(rat), 10);
  EXPECT_TRUE(Writes(dan).empty());
  // The crumb waits inside it; the ring went back to the vault.
  Advance(std::chrono::seconds(1));
  EXPECT_EQ(Holds(rat), has::ThingList{crumb});
  EXPECT_TRUE(InPlay(vault, ring));

  Advance(std::chrono::minutes(4));
  EXPECT_TRUE(OutOfPlay(yard, rat));
  Advance(std::chrono::minutes(1));
  EXPECT_TRUE(InPlay(yard, rat));
  EXPECT_EQ(Writes(dan),
            Lines{Seen({Yellow("A rat scurries out of a hole.")})});
  EXPECT_EQ(HealthOf(rat), 10);
  EXPECT_EQ(Holds(rat), has::ThingList{crumb});

  // It fights again from whole health: one blow does not kill it.
  attr::FindInventory(*yard).Move(*rat, attr::FindInventory(*hall_));
  EXPECT_EQ(Run(bob_, "hit rat"), Lines{Reply({Green("You hit the rat")})});
  EXPECT_EQ(HealthOf(rat), 5);
}

TEST_F(CombatTest, ASpawnedCopyOfACreatureKilledLeavesTheWorld) {
  // A copy has no home to go back to, even when marked as spawned with a
  // Reset of its own.
  has::ThingPtr rat =
      AddItem("a rat", {"RAT"}, hall_, attr::NewHealth(5, 10, 0, 10),
              attr::NewReset(std::chrono::minutes(5), {}, false, false));
  SetOriginHere(rat);
  attr::FindReset(*rat).Spawned();
  Run(bob_, "hit rat");
  EXPECT_FALSE(InPlay(hall_, rat));
  EXPECT_FALSE(OutOfPlay(hall_, rat));
  Advance(std::chrono::minutes(5));
  EXPECT_FALSE(InPlay(hall_, rat));
}

}  // namespace
}  // namespace tarnway::cmd::testing
