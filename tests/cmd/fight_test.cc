// Fights in rounds, on the fake clock: a creature that strikes back fights
// to the end round by round, FLEE and leaving end a fight, an aggressive
// creature attacks on arrival, the corpse holds what the creature carried
// and decays, PvP, a weapon's damage and CONSIDER.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "attr/blows.h"
#include "attr/body.h"
#include "attr/combat.h"
#include "attr/fights.h"
#include "attr/health.h"
#include "attr/inventory.h"
#include "attr/player.h"
#include "attr/pvp.h"
#include "attr/reset.h"
#include "attr/usable_item.h"
#include "attr/weapon.h"
#include "cmd/player_links.h"
#include "item_fixture.h"
#include "player_fixture.h"
#include "stats/player_list.h"

namespace tarnway::cmd::testing {
namespace {

using std::chrono::seconds;

// Bob and Ann, who can be hurt, in the hall; Cid in the yard north of it.
class FightTest : public ItemWorld {
 protected:
  void SetUp() override {
    ItemWorld::SetUp();
    // The first number is the current health and the second the maximum. Bare-handed blows take 5
    // and the rat's bites 2, so the tests can work out exact healths from 30.
    bob_->Add(attr::NewHealth(30, 30, 0, 10));
    ann_->Add(attr::NewHealth(30, 30, 0, 10));
  }
  // Ends the fights while their Things still exist, before the base class takes the world down.
  // `rat_` is null in tests that never add one, hence the check.
  void TearDown() override {
    for (const has::ThingPtr& t : {bob_, ann_, cid_, rat_})
      if (t) attr::EndFights(*t);
    ItemWorld::TearDown();
  }
  void FreeWorld() override {
    ItemWorld::FreeWorld();
    FreeAll({rat_});
  }

  // A rat of `health` in the hall biting for 2 every 4 seconds.
  has::ThingPtr AddRat(int64_t health, bool aggressive = false,
                       const has::ThingPtr& where = nullptr) {
    // Equal bounds in {2, 2} make the damage fixed, so healths can be compared exactly. The
    // closing 60 seconds are how long its corpse lasts. The inventory lets it carry things, which
    // pass to the corpse. A null `where` means the hall.
    rat_ = AddItem("a rat", {"RAT"}, where ? where : hall_,
                   attr::NewHealth(health, health, 0, 10),
                   attr::NewCombat({2, 2}, seconds(4), aggressive, seconds(60)),
                   attr::NewBlows({"bites"}), attr::NewInventory());
    // `rat_` is overwritten by each call, so a test that adds a second rat keeps the returned
    // pointer.
    return rat_;
  }
  static int64_t HealthOf(const has::ThingPtr& t) {
    return attr::FindHealth(*t).State().first;
  }
  // The Thing in the hall other than those given, for the corpse.
  has::ThingPtr CorpseIn(const has::ThingPtr& where) {
    // Goes by the name alone and returns the first match in `where`, or null when there is no
    // corpse, which is also how the tests see that one has decayed.
    for (const has::ThingPtr& t : Holds(where))
      if (attr::FindName(*t).Text("").starts_with("the corpse of")) return t;
    return nullptr;
  }

  // No fight is left, and for a good while nothing more reaches Bob.
  void ExpectTheFightOver(int64_t bob_health) {
    EXPECT_EQ(attr::FightCount(), 0);
    ClearWrites();
    // Ten seconds is longer than Bob's interval of 3 and the rat's of 4, so a round left behind by
    // either side would show up as a message or as lost health. Callers should note that the clock
    // has moved on.
    Advance(seconds(10));
    EXPECT_EQ(Writes(bob_), Lines{});
    EXPECT_EQ(HealthOf(bob_), bob_health);
  }

  has::ThingPtr rat_;
};

TEST_F(FightTest, ACreatureThatStrikesBackFightsRoundByRoundToTheEnd) {
  // Three blows of 5 use up exactly 15.
  AddRat(15);
  // Bob strikes every 3 seconds, the rat every 4: 0 Bob, 3 Bob, 4 rat, 6
  // Bob, and the third of Bob's blows kills.
  EXPECT_EQ(Run(bob_, "kill rat"), Lines{Reply({Green("You hit the rat")})});
  EXPECT_EQ(Writes(ann_), Lines{Seen({Yellow("You see Bob hit the rat.")})});
  // Each side has its own entry, so one fight between two counts as 2.
  EXPECT_EQ(attr::FightCount(), 2);

  ClearWrites();
  Advance(seconds(3));
  EXPECT_EQ(Writes(bob_), Lines{Seen({Green("You hit the rat")})});
  EXPECT_EQ(Writes(ann_), Lines{Seen({Yellow("You see Bob hit the rat.")})});
  ClearWrites();
  Advance(seconds(1));
  EXPECT_EQ(Writes(bob_), Lines{Seen({Red("The rat bites you.")})});
  EXPECT_EQ(Writes(ann_), Lines{Seen({Yellow("The rat bites Bob.")})});
  EXPECT_EQ(HealthOf(bob_), 28);
  ClearWrites();
  // Six seconds in, the blow, the kill and the collapse reach each onlooker as one delivery. The
  // rat's second bite, due at 8 seconds, must not come; the check below runs past that time.
  Advance(seconds(2));
  EXPECT_EQ(Writes(bob_),
            Lines{Seen({Green("You hit the rat"), Green("You killed the rat!"),
                        Yellow("The rat collapses and lies still.")})});
  EXPECT_EQ(Writes(ann_),
            Lines{Seen({Yellow("You see Bob hit the rat."),
                        Yellow("You see Bob kill the rat!"),
                        Yellow("The rat collapses and lies still.")})});
  ExpectTheFightOver(28);
}

TEST_F(FightTest, EachRoundEndsWithTheHealthPrompt) {
  AddRat(30);
  attr::FindPlayer(*bob_).SetPromptStyle(has::PromptStyle::kShort);
  Run(bob_, "hit rat");
  ClearWrites();
  // Stepping to 3 and then to 4 seconds keeps the two rounds in order as two separate writes, of
  // which the second is the bite.
  Advance(seconds(3));  // Bob's round
  Advance(seconds(1));  // the rat's
  // Built after the bite, so it shows the health Bob has by then. The check for "28", which is 30
  // less 2, makes sure that the prompt really carries that health and is not merely equal to
  // itself.
  const std::string prompt =
      "\x1b[35m" + attr::FindHealth(*bob_).Prompt(has::PromptStyle::kShort) +
      ">";
  Lines writes = Writes(bob_);
  ASSERT_EQ(writes.size(), 2u);
  EXPECT_EQ(writes[1], "\n" + Red("The rat bites you.") + "\n" + prompt);
  EXPECT_NE(prompt.find("28"), std::string::npos);
}

TEST_F(FightTest, HittingAgainDuringAFightIsNoExtraBlow) {
  AddRat(30);
  Run(bob_, "hit rat");
  EXPECT_EQ(Run(bob_, "hit rat"),
            Lines{Reply({Yellow("You are already fighting the rat!")})});
  // One blow, 30 less 5. A second one would have left 20.
  EXPECT_EQ(HealthOf(rat_), 25);
}

TEST_F(FightTest, FleeLeavesTheRoomAndEndsTheFight) {
  AddRat(30);
  EXPECT_EQ(Run(bob_, "flee"),
            Lines{Reply({Yellow("You are not fighting anyone.")})});
  Run(bob_, "hit rat");
  // One try in four finds no opening; the way out is the only one there is.
  const std::string failed = Red("You try to flee, but you cannot get away!");
  Lines reply;
  // A flight succeeds three times in four, so forty failures in a row are practically impossible,
  // while the limit still ends the loop if fleeing never works. The clock stands still throughout,
  // so no round comes due and Bob keeps his 30.
  for (int i = 0; i < 40 && InPlay(hall_, bob_); ++i) {
    reply = Run(bob_, "flee");
    if (InPlay(hall_, bob_)) {
      EXPECT_EQ(reply, Lines{Reply({failed})});
      EXPECT_EQ(Writes(ann_),
                Lines{Seen({Yellow("You see Bob try to flee.")})});
    }
  }
  ASSERT_TRUE(InPlay(yard_, bob_));
  ASSERT_FALSE(reply.empty());
  // Only the beginning is compared, because more text follows the line about fleeing.
  EXPECT_TRUE(reply[0].starts_with(Green("You flee north!") + "\n"));
  EXPECT_EQ(Writes(ann_), Lines{Seen({Yellow("You see Bob go north.")})});
  ExpectTheFightOver(30);
}

TEST_F(FightTest, AFightEndsWhenEitherSideLeaves) {
  for (bool bob_leaves : {true, false}) {
    SCOPED_TRACE(bob_leaves ? "Bob walks away" : "the rat runs off");
    has::ThingPtr rat = AddRat(30);
    Run(bob_, "hit rat");
    if (bob_leaves) {
      Run(bob_, "n");
    } else {
      // The creature leaves by an ordinary movement command, so both cases go through a move and
      // differ in who makes it.
      RunScript(rat, "N");
    }
    ExpectTheFightOver(30);
    // Covers the ten seconds of the check above: the fight must not carry on in the yard, where
    // one of the two now stands.
    EXPECT_EQ(Writes(cid_), Lines{});
    EXPECT_EQ(HealthOf(rat), 25);
    // Back where they started, for the next case.
    has::Inventory& yard = attr::FindInventory(*yard_);
    has::Inventory& hall = attr::FindInventory(*hall_);
    // Brings back whoever left, after which the rat is in the hall in both cases and can be sent
    // to the yard. Otherwise "hit rat" in the second case would find two rats.
    yard.Move(*(bob_leaves ? bob_ : rat), hall);
    hall.Move(*rat, yard);  // out of the way of the next rat
  }
}

TEST_F(FightTest, AFightEndsWhenASideIsTakenAway) {
  // Gone without a word (a teleport, a quit): the next round finds it out.
  AddRat(30);
  Run(bob_, "hit rat");
  // Moves Bob directly between the inventories without a command, so nothing ends the fight at
  // this moment.
  attr::FindInventory(*hall_).Move(*bob_, attr::FindInventory(*yard_));
  // Four seconds take in Bob's round at 3 and the rat's at 4. Bob still having 30 shows that the
  // bite due then did not reach him in the yard.
  Advance(seconds(4));
  EXPECT_EQ(attr::FightCount(), 0);
  EXPECT_EQ(HealthOf(bob_), 30);
}

TEST_F(FightTest, AFighterThatLeftTheWorldFightsAgainWhenBack) {
  // Out of every inventory (QUIT), its round runs no handler; back in the
  // game it is in no fight, and HIT strikes at once.
  AddRat(30);
  Run(bob_, "hit rat");
  has::Inventory& hall = attr::FindInventory(*hall_);
  hall.Disable(*bob_);
  hall.Remove(*bob_);
  // Both sides' rounds come due while Bob is in no inventory, first his own and then the rat's.
  Advance(seconds(3));
  Advance(seconds(1));
  Place(bob_, hall_);
  RunScript(bob_, "$POOF");
  EXPECT_EQ(attr::FightCount(), 0);
  EXPECT_EQ(Run(bob_, "hit rat"), Lines{Reply({Green("You hit the rat")})});
  // One blow before leaving and one after: 30 less 5 less 5. Had the old fight survived, HIT would
  // have answered that Bob was already fighting and the rat would have 25.
  EXPECT_EQ(HealthOf(rat_), 20);
}

TEST_F(FightTest, AnAggressiveCreatureAttacksOnArrival) {
  AddRat(30, true, yard_);
  Lines reply = Run(bob_, "n");
  ASSERT_EQ(reply.size(), 1u);
  // Searched for rather than compared whole, since the reply to moving contains other text as
  // well.
  EXPECT_NE(reply[0].find(Yellow("The rat attacks you!")), std::string::npos);
  EXPECT_EQ(Writes(cid_), Lines{Seen({Yellow("You see Bob enter."),
                                      Yellow("You see the rat attack Bob.")})});
  ClearWrites();
  // The attacker's first bite comes one second after the attack, not a full interval of 4.
  Advance(seconds(1));
  EXPECT_EQ(Writes(bob_), Lines{Seen({Red("The rat bites you.")})});
  // Bob fights back by himself.
  ClearWrites();
  // This reaches 4 seconds after the attack. The rat's next bite is due at 5, so Bob's blow stands
  // alone in the delivery.
  Advance(seconds(3));
  EXPECT_EQ(Writes(bob_), Lines{Seen({Green("You hit the rat")})});
  EXPECT_EQ(HealthOf(rat_), 25);
}

TEST_F(FightTest, AnAggressiveCreatureComingInAttacks) {
  AddRat(30, true, yard_);
  // The rat walks in by itself and finds both Bob and Ann there; the test expects Bob to be the
  // one attacked and Ann to see it.
  RunScript(rat_, "S");
  EXPECT_EQ(Writes(bob_), Lines{Seen({Yellow("You see a rat enter."),
                                      Yellow("The rat attacks you!")})});
  EXPECT_EQ(Writes(ann_), Lines{Seen({Yellow("You see a rat enter."),
                                      Yellow("You see the rat attack Bob.")})});
  EXPECT_EQ(attr::Opponent(*rat_), bob_);
}

TEST_F(FightTest, TheCorpseHoldsTheItemsAndDecays) {
  // One blow of 5 kills it, so the corpse is there as soon as HIT returns, with no time passed.
  AddRat(5);
  has::ThingPtr crumb = AddItem("a crumb", {"CRUMB"}, rat_);
  Run(bob_, "hit rat");
  EXPECT_FALSE(InPlay(hall_, rat_));
  has::ThingPtr corpse = CorpseIn(hall_);
  ASSERT_NE(corpse, nullptr);
  EXPECT_EQ(attr::FindName(*corpse).Text(""), "the corpse of a rat");
  EXPECT_EQ(Holds(corpse), has::ThingList{crumb});
  EXPECT_EQ(Run(bob_, "get corpse"),
            Lines{Reply({Red("You would rather not carry a corpse about with "
                             "you.")})});
  EXPECT_EQ(Run(bob_, "examine rat corpse").size(), 1u);

  ClearWrites();
  // The 60 seconds given to the rat's Combat in AddRat, counted from the kill.
  Advance(seconds(60));
  EXPECT_EQ(CorpseIn(hall_), nullptr);
  EXPECT_EQ(Writes(ann_),
            Lines{Seen({Yellow("The corpse of a rat rots away to nothing.")})});
  // What is left in the corpse goes with it and is freed, not dropped in the hall.
  EXPECT_TRUE(crumb->Freed());
}

TEST_F(FightTest, ACreatureWithAResetComesBackAfterItsCorpseIsLeft) {
  AddRat(5);
  rat_->Add(attr::NewReset(seconds(30), {}, false, false));
  SetOriginHere(rat_);
  Run(bob_, "hit rat");
  // The dead rat stays in the hall's inventory out of play, waiting for its reset, while the
  // corpse is a separate Thing.
  EXPECT_TRUE(OutOfPlay(hall_, rat_));
  EXPECT_NE(CorpseIn(hall_), nullptr);
  // The reset is due after 30 seconds, before the corpse decays at 60, and must bring the rat back
  // with its full 5 health.
  Advance(seconds(30));
  EXPECT_TRUE(InPlay(hall_, rat_));
  EXPECT_EQ(HealthOf(rat_), 5);
}

TEST_F(FightTest, ACreatureThatKillsAPlayerSendsThemToTheMenu) {
  // Dying saves the player, so the save has to land in a temporary directory; the file is read
  // back at the end.
  TempDataDir data;
  has::ThingPtr dee = AddPlayerInGame("Dee", hall_);
  // Two of 30, exactly one bite. Dee gets one more blow in at 3 seconds and dies in the rat's
  // first round at 4.
  dee->Add(attr::NewHealth(2, 30, 0, 10));
  SetAccount(dee);
  SavedPlaces().Set(*dee, hall_);  // where it would come back
  AddRat(30);
  Run(dee, "hit rat");
  Advance(seconds(3));  // Dee's round
  ClearWrites();
  Advance(seconds(1));  // the rat's
  Lines seen = Writes(dee);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_TRUE(seen[0].starts_with("\n" + Red("The rat bites you.") + "\n" +
                                  Red("The rat killed you!")))
      << seen[0];
  EXPECT_NE(seen[0].find(Green("You have been saved.")), std::string::npos);
  EXPECT_NE(seen[0].find("[Press Enter for Main Menu]"), std::string::npos);
  EXPECT_EQ(WhereIs(dee), nullptr);
  EXPECT_FALSE(stats::Players().Find(*dee));
  EXPECT_EQ(Writes(ann_), Lines{Seen({Yellow("The rat bites Dee."),
                                      Yellow("You see the rat kill Dee!"),
                                      Yellow("Dee gives a strangled cry of "
                                             "'Bye Bye', slowly fades away "
                                             "and is gone.")})});
  EXPECT_EQ(attr::FightCount(), 0);
  // A place was set above so that this shows it being forgotten on death; without that, null would
  // prove nothing.
  EXPECT_EQ(SavedPlaces().Get(*dee), nullptr);  // back at a start location
  ASSERT_EQ(ReadPlayerFile().size(), 2u);
  // Dee is local to this test and not among the Things FreeWorld frees.
  dee->Free();
}

struct PvPCase {
  const char* name;
  std::optional<bool> here;  // the hall's PvP, none when unset
  // HIT is turned down and takes no health.
  bool refused;
  // The blow starts a fight in which the other player strikes back. When neither this nor
  // `refused` is set, the one blow lands and nothing follows.
  bool rounds;
};

class PvPTest : public FightTest,
                public ::testing::WithParamInterface<PvPCase> {};

TEST_P(PvPTest, PlayersFightOnlyWherePvPAllows) {
  // Leaves the attribute out altogether when unset, which differs from adding one that is off: the
  // first allows single blows, the second refuses them.
  if (GetParam().here) hall_->Add(attr::NewPvP(*GetParam().here));
  Lines reply = Run(bob_, "hit ann");
  if (GetParam().refused) {
    EXPECT_EQ(reply,
              Lines{Reply({Red("You cannot fight other players here.")})});
    EXPECT_EQ(HealthOf(ann_), 30);
    return;
  }
  EXPECT_EQ(reply, Lines{Reply({Green("You hit Ann")})});
  EXPECT_EQ(attr::FightCount(), GetParam().rounds ? 2 : 0);
  Advance(seconds(3));
  // Ann's answering blow comes at 3 seconds and takes 5, leaving Bob 25. Without rounds he is
  // untouched.
  EXPECT_EQ(HealthOf(bob_), GetParam().rounds ? 25 : 30);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PvPTest,
    ::testing::Values(PvPCase{"Unset", std::nullopt, false, false},
                      PvPCase{"Off", false, true, false},
                      PvPCase{"On", true, false, true}),
    [](const ::testing::TestParamInfo<PvPCase>& i) { return i.param.name; });

TEST_F(FightTest, AWieldedWeaponSetsTheDamage) {
  has::ThingPtr sword =
      AddItem("a sword", {"SWORD"}, bob_, attr::NewWieldable({"HAND"}),
              attr::NewWeapon({7, 7}));
  // Asserted, because a failed wield would leave Bob bare-handed and the damage below would say
  // nothing about the sword.
  ASSERT_TRUE(attr::FindBody(*bob_).Wield(attr::FindWieldable(*sword)));
  AddRat(30);
  Run(bob_, "hit rat");
  // 30 less the sword's fixed 7; bare hands would have left 25.
  EXPECT_EQ(HealthOf(rat_), 23);
}

// One foe for CONSIDER and the full reply expected, with Bob at 30 health and 5 damage as the
// measure. `damage` is used only when `fights` is set.
struct ConsiderCase {
  const char* name;
  int64_t health;
  has::Damage damage;
  bool fights;
  Lines reply;
};

class ConsiderTest : public FightTest,
                     public ::testing::WithParamInterface<ConsiderCase> {};

TEST_P(ConsiderTest, SizesUpAFoeInWords) {
  const ConsiderCase& c = GetParam();
  has::ThingPtr foe = AddItem("a beast", {"BEAST"}, hall_,
                              attr::NewHealth(c.health, c.health, 0, 10));
  // Without a Combat attribute the foe has health but does not strike back, the case the last
  // reply describes.
  if (c.fights) foe->Add(attr::NewCombat(c.damage, seconds(3)));
  EXPECT_EQ(Run(bob_, "consider beast"), c.reply);
  EXPECT_EQ(Writes(ann_), Lines{});
  foe->Free();
}

// Counted in blows, Bob needs 2 for the weak beast, which needs 30 for him. The even one needs 6,
// as he does. The deadly one takes 18 of his and kills in 3, since two blows of at most 14 make 28
// and three of at least 10 make 30.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConsiderTest,
    ::testing::Values(
        ConsiderCase{"Weak",
                     10,
                     {1, 1},
                     true,
                     {Reply({Yellow("The beast looks far weaker than you and "
                                    "hits far less hard."),
                             Yellow("You could win that fight with your eyes "
                                    "shut.")})}},
        ConsiderCase{"Even",
                     30,
                     {5, 5},
                     true,
                     {Reply({Yellow("The beast looks about as hardy as you "
                                    "and hits about as hard."),
                             Yellow("It would be a close fight.")})}},
        ConsiderCase{"Deadly",
                     90,
                     {10, 14},
                     true,
                     {Reply({Yellow("The beast looks far hardier than you "
                                    "and hits far harder."),
                             Yellow("That fight would be the death of "
                                    "you.")})}},
        ConsiderCase{"Harmless",
                     30,
                     {},
                     false,
                     {Reply({Yellow("The beast looks about as hardy as you "
                                    "and does not look like fighting back."),
                             Yellow("It would hardly put up a fight.")})}}),
    [](const ::testing::TestParamInfo<ConsiderCase>& i) {
      return i.param.name;
    });

}  // namespace
}  // namespace tarnway::cmd::testing
