// LOOK, EXAMINE, INVENTORY, WHICH and READ on a small world: the whole
// writes each player receives, colours and prompt included.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "attr/body.h"
#include "attr/direction.h"
#include "attr/gender.h"
#include "attr/narrative.h"
#include "attr/usable_item.h"
#include "attr/vetoes.h"
#include "attr/writing.h"
#include "fixture.h"

namespace tarnway::cmd::testing {
namespace {

// Runs the commands that only observe and compares the complete text for the actor and for the
// others present. The shared world is a hall with two exits, holding Bob and Ann; each test adds
// the things it needs. Bob usually acts through Run, which returns what he received, and Ann's
// writes then show what an observer learns. Successful listings are expected through Prompted,
// short answers and refusals through Reply, and lines seen by observers through Seen.
class LookTest : public CommandTest {
 protected:
  void SetUp() override {
    hall_ = AddLocation("the hall", {"A long hall.", "Dust lies thick."});
    garden_ = AddLocation("the garden");
    Link(hall_, attr::kNorth, garden_);
    // The kitchen needs no field: it matters only as the second exit, which gives "north and east"
    // in the expected text.
    Link(hall_, attr::kEast, AddLocation("the kitchen"));
    bob_ = AddPlayer("Bob", hall_);
    ann_ = AddPlayer("Ann", hall_);
  }

  has::ThingPtr hall_, garden_, bob_, ann_;
};

TEST_F(LookTest, ShowsLocationPresentAndExits) {
  AddItem("a ball", {"BALL"}, hall_);
  // A Narrative thing is left out of the list of things present, so the expected text names the
  // ball but not the statue.
  AddItem("a statue", {"STATUE"}, hall_, attr::NewNarrative());
  // The last description of a Thing comes first (attribute order).
  EXPECT_EQ(Run(bob_, "look"),
            Lines{Prompted("\x1b[36mThe hall\x1b[0m\n"
                           "Dust lies thick. A long hall.\n"
                           "\n"
                           "\x1b[32mYou see Ann here.\n"
                           "\x1b[33mYou see a ball here.\n"
                           "\n"
                           "\x1b[36mYou can see exits north and east.\n")});
  EXPECT_EQ(Writes(ann_), Lines{Seen({Yellow("Bob starts looking around.")})});
  // Reading the writes does not empty them, so Bob's first answer can be kept here and compared
  // with the one to "L the".
  Lines looked = Writes(bob_);
  // Only stop words after it: the location as well.
  EXPECT_EQ(Run(bob_, "L the"), looked);
}

// With no description, nobody else present and no exits, the parts between title and exits shrink
// to nothing but their line ends: three newlines in a row, one ending the title and two making the
// empty lines. The viewer is not listed.
TEST_F(LookTest, BareLocationKeepsBothEmptyLines) {
  has::ThingPtr cell = AddLocation("");
  has::ThingPtr cat = AddPlayer("cat", cell);
  EXPECT_EQ(Run(cat, "LOOK"),
            Lines{Prompted("\x1b[36mSomewhere\x1b[0m\n\n\n"
                           "\x1b[36mYou can see no immediate exits from "
                           "here.\n")});
}

TEST_F(LookTest, CrowdHidesPlayersAndItemsAndHearsNothing) {
  // At this size Bob and Ann already make a crowd. One line then replaces the players and the ball
  // is not mentioned, while description and exits stay. Ann, who would otherwise see Bob looking
  // around, gets nothing.
  config::Inventory.CrowdSize = 1;
  AddItem("a ball", {"BALL"}, hall_);
  EXPECT_EQ(Run(bob_, "look"),
            Lines{Prompted("\x1b[36mThe hall\x1b[0m\n"
                           "Dust lies thick. A long hall.\n"
                           "\n"
                           "\x1b[32mYou see a crowd here.\n"
                           "\n"
                           "\x1b[36mYou can see exits north and east.\n")});
  EXPECT_TRUE(Writes(ann_).empty());
}

// Refusals of EXAMINE and READ, which match alike: nothing for the others.
using MatchRefusalTest = Refusals<LookTest>;

TEST_P(MatchRefusalTest, AnswersActorOnly) {
  // Two balls make "all ball" several things and "3rd ball" one past the last. Neither has a
  // Writing, so "read blue ball" finds its thing and still fails.
  AddItem("a red ball", {"BALL", "+RED"}, hall_);
  AddItem("a blue ball", {"BALL", "+BLUE"}, hall_);
  EXPECT_EQ(Run(bob_, GetParam().line), Lines{GetParam().reply});
  EXPECT_TRUE(Writes(ann_).empty());
}

// Naming nothing gets a yellow answer, a failed match a red one. Stop words are dropped before
// matching: "exam the" counts as naming nothing, and "read the green ball" is quoted back as
// 'GREEN BALL'. In that phrase BALL matches but GREEN is left over, so the whole phrase is refused
// instead of some ball being chosen.
INSTANTIATE_TEST_SUITE_P(
    Cases, MatchRefusalTest,
    ::testing::Values(
        Refusal{"ExamineNothing", "examine",
                Reply({Yellow(
                    "You examine this and that, find nothing special.")})},
        Refusal{"ExamineStopWordsOnly", "exam the",
                Reply({Yellow(
                    "You examine this and that, find nothing special.")})},
        Refusal{"ExamineUnknown", "examine xyzzy",
                Reply({Red("You see no 'XYZZY' to examine.")})},
        Refusal{"ExamineUnusedWords", "examine green ball",
                Reply({Red("You see no 'GREEN BALL' to examine.")})},
        Refusal{"ExaminePastLast", "examine 3rd ball",
                Reply({Red("There are not that many 'BALL' to examine.")})},
        Refusal{"ExamineSeveral", "examine all ball",
                Reply({Red("You can only examine one thing at a time.")})},
        Refusal{"ReadNothing", "read",
                Reply({Yellow("Did you want to read something specific?")})},
        Refusal{"ReadUnknown", "read xyzzy",
                Reply({Red("You see no 'XYZZY' to read.")})},
        Refusal{"ReadUnusedWords", "read the green ball",
                Reply({Red("You see no 'GREEN BALL' to read.")})},
        Refusal{"ReadPastLast", "read 3rd ball",
                Reply({Red("There are not that many 'BALL' to read.")})},
        Refusal{"ReadSeveral", "read all ball",
                Reply({Red("You can only read one thing at a time.")})},
        Refusal{"ReadNoWriting", "read blue ball",
                Reply({Red("You see no writing on the blue ball to read.")})}),
    RefusalName);

// The contents follow the description in the same paragraph, and only Bob gets them; Ann learns
// just that he studies a box.
TEST_F(LookTest, ExamineContainerListsContents) {
  has::ThingPtr box = AddItem("a box", {"BOX"}, hall_, attr::NewInventory(),
                              attr::NewDescription("A wooden box."));
  AddItem("a coin", {"COIN"}, box);
  EXPECT_EQ(Run(bob_, "examine box"),
            Lines{Prompted("\x1b[32mYou examine the box.\x1b[0m\n"
                           "A wooden box. It contains a coin.\n")});
  EXPECT_EQ(Writes(ann_), Lines{Seen({Yellow("Bob studies a box.")})});
}

// The ball has no description, yet its line is still written, hence the two newlines. Because the
// ball is in Bob's inventory, the observer's line adds who carries it, with "they" as Bob was
// given no gender.
TEST_F(LookTest, ExamineCarriedItemTellsObservers) {
  AddItem("a ball", {"BALL"}, bob_);
  EXPECT_EQ(Run(bob_, "exam ball"),
            Lines{Prompted("\x1b[32mYou examine the ball.\x1b[0m\n\n")});
  EXPECT_EQ(Writes(ann_),
            Lines{Seen({Yellow("Bob studies a ball they are carrying.")})});
}

// Ann is both the thing examined and an observer, and must get one line addressed to her, not the
// general one as well. Cat gets the version with the name. Ann's body has nothing in use, so it
// adds no text.
TEST_F(LookTest, ExaminePlayerTellsThemAndOthers) {
  ann_->Add(attr::NewBody({"HAND"}));
  has::ThingPtr cat = AddPlayer("Cat", hall_);
  EXPECT_EQ(Run(bob_, "examine ann"),
            Lines{Prompted("\x1b[32mYou examine Ann.\x1b[0m\n\n")});
  EXPECT_EQ(Writes(ann_), Lines{Seen({Yellow("Bob studies you.")})});
  EXPECT_EQ(Writes(cat), Lines{Seen({Yellow("Bob studies Ann.")})});
}

// The goblin has two HANDs so that it can wield and later hold at the same time. Things in use are
// told by how they are used, not as contents of its inventory.
TEST_F(LookTest, ExamineCreatureListsWhatItUses) {
  has::ThingPtr goblin =
      AddItem("a goblin", {"GOBLIN"}, hall_, attr::NewInventory(),
              attr::NewDescription("A nasty goblin."),
              attr::NewBody({"HAND", "HAND", "HEAD", "BACK"}));
  has::Body& body = attr::FindBody(*goblin);
  has::ThingPtr sword =
      AddItem("a sword", {"SWORD"}, goblin, attr::NewWieldable({"HAND"}));
  ASSERT_TRUE(body.Wield(attr::FindWieldable(*sword)));
  // The hat goes on before the cloak, but the expected text names the cloak first: the list does
  // not follow the order of wearing.
  ASSERT_TRUE(body.Wear(attr::FindWearable(
      *AddItem("a hat", {"HAT"}, goblin, attr::NewWearable({"HEAD"})))));
  ASSERT_TRUE(body.Wear(attr::FindWearable(
      *AddItem("a cloak", {"CLOAK"}, goblin, attr::NewWearable({"BACK"})))));

  EXPECT_EQ(Run(bob_, "examine goblin"),
            Lines{Prompted("\x1b[32mYou examine the goblin.\x1b[0m\n"
                           "A nasty goblin. They are wearing a cloak and a "
                           "hat. They are wielding a sword.\n")});

  // The sword keeps one HAND, so the lamp takes the other. Holding and wielding then share one
  // sentence, and what is worn keeps its own.
  ASSERT_TRUE(body.Hold(*attr::FindHoldable(
      *AddItem("a lamp", {"LAMP"}, goblin, attr::NewHoldable({"HAND"})))));
  EXPECT_EQ(Run(bob_, "examine goblin"),
            Lines{Prompted("\x1b[32mYou examine the goblin.\x1b[0m\n"
                           "A nasty goblin. They are wearing a cloak and a "
                           "hat. They are holding a lamp and wielding a "
                           "sword.\n")});
  // Only the line from the second examination is expected, though Bob examined the goblin twice.
  EXPECT_EQ(Writes(ann_), Lines{Seen({Yellow("Bob studies a goblin.")})});
}

// Bob types "examine" both times, and a veto on EXAM stops it as well as one on EXAMINE. A refusal
// also keeps the observers from being told.
TEST_F(LookTest, ExamineVetoesOfThingAndLocation) {
  AddItem("a statue", {"STATUE"}, hall_,
          attr::NewVetoes({attr::NewVeto("EXAM", "It is too bright.")}));
  AddItem("a ball", {"BALL"}, hall_);
  EXPECT_EQ(Run(bob_, "examine statue"),
            Lines{Reply({Red("It is too bright.")})});
  EXPECT_TRUE(Writes(ann_).empty());

  // Added only after the statue was tried, so that each refusal has one possible source. The ball
  // has no veto of its own; the location's is enough.
  hall_->Add(attr::NewVetoes({attr::NewVeto("EXAMINE", "It is too dark.")}));
  EXPECT_EQ(Run(bob_, "examine ball"), Lines{Reply({Red("It is too dark.")})});
  EXPECT_TRUE(Writes(ann_).empty());
}

TEST_F(LookTest, InventoryListsWithUsage) {
  EXPECT_EQ(Run(bob_, "inv"),
            Lines{Reply({Yellow("You are not carrying anything.")})});
  EXPECT_TRUE(Writes(ann_).empty());

  // Wield needs a free HAND, and this body provides the only one. The sword is then marked with
  // its use, while the coin, merely carried, has no mark.
  bob_->Add(attr::NewBody({"HAND"}));
  has::ThingPtr sword =
      AddItem("a sword", {"SWORD"}, bob_, attr::NewWieldable({"HAND"}));
  AddItem("a coin", {"COIN"}, bob_);
  ASSERT_TRUE(attr::FindBody(*bob_).Wield(attr::FindWieldable(*sword)));
  // Append puts a space before the " - ".
  EXPECT_EQ(Run(bob_, "inventory"),
            Lines{Prompted("\x1b[0mYou currently have:\n"
                           "  a sword  - \x1b[32mwielding\x1b[0m\n"
                           "  a coin\n")});
  EXPECT_EQ(Writes(ann_),
            Lines{Seen({Yellow("You see Bob check over their gear.")})});
}

// The number chooses both pronoun forms: 0 gives "their" and "they are", 1 "his" and "he is", 2
// "her" and "she is". The coin must be carried, since only then does the EXAMINE line need a
// pronoun.
TEST_F(LookTest, OthersAreToldOfAPlayerByTheirGender) {
  struct Case {
    const char* name;
    uint8_t gender;
    const char* gear;     // what ann sees of INVENTORY
    const char* studies;  // and of EXAMINE of a thing carried
  } cases[] = {
      {"Ivo", 0, "You see Ivo check over their gear.",
       "Ivo studies a coin they are carrying."},
      {"Adam", 1, "You see Adam check over his gear.",
       "Adam studies a coin he is carrying."},
      {"Eve", 2, "You see Eve check over her gear.",
       "Eve studies a coin she is carrying."},
  };
  for (const Case& c : cases) {
    has::ThingPtr p = AddPlayer(c.name, hall_);
    p->Add(attr::NewGender(c.gender));
    AddItem("a coin", {"COIN"}, p);
    // Earlier players stay in the hall as the loop goes on, so the writes are cleared before each
    // command to compare its line alone.
    ClearWrites();
    Run(p, "inventory");
    EXPECT_EQ(Writes(ann_), Lines{Seen({Yellow(c.gear)})}) << c.name;
    ClearWrites();
    Run(p, "examine coin");
    EXPECT_EQ(Writes(ann_), Lines{Seen({Yellow(c.studies)})}) << c.name;
  }
}

// One line of input is split into three phrases. COIN matches a thing, so it ends the unknown
// phrase and XYZZY is reported alone, between the two that were found. The wording also tells what
// lies here from what is carried.
TEST_F(LookTest, WhichAnswersEachPhraseInTypedOrder) {
  AddItem("an apple", {"APPLE"}, hall_);
  AddItem("a coin", {"COIN"}, bob_);
  EXPECT_EQ(Run(bob_, "which apple xyzzy coin"),
            Lines{Prompted("\x1b[32mYou see an apple here.\n"
                           "\x1b[31mYou see no 'XYZZY' here.\n"
                           "\x1b[32mYou are carrying a coin.\n")});
  EXPECT_EQ(
      Writes(ann_),
      Lines{Seen({Yellow("Bob looks around taking note of various things.")})});
}

// Without words nobody is told anything. "2nd apple" matches the alias but only one apple exists,
// so it gets its own message, and with no ball here the last three words stay one unknown phrase.
// As nothing was found, Ann sees Bob look "for something" instead of taking note of things.
TEST_F(LookTest, WhichWithoutThings) {
  AddItem("an apple", {"APPLE"}, hall_);
  EXPECT_EQ(
      Run(bob_, "which"),
      Lines{Reply({Yellow("You look around for nothing in particular.")})});
  EXPECT_TRUE(Writes(ann_).empty());

  EXPECT_EQ(Run(bob_, "which 2nd apple big red ball"),
            Lines{Prompted("\x1b[31mYou don't see that many 'APPLE' here.\n"
                           "\x1b[31mYou see no 'BIG RED BALL' here.\n")});
  EXPECT_EQ(Writes(ann_),
            Lines{Seen({Yellow("Bob looks around for something.")})});
}

// Either veto would answer "No." if it were asked. READ passes over both, even the one on EXAMINE
// that stops the examining command in the test above.
TEST_F(LookTest, ReadShowsWritingWithoutAskingVetoes) {
  AddItem("a sign", {"SIGN"}, hall_, attr::NewWriting("Keep out!"),
          attr::NewVetoes(
              {attr::NewVeto("READ", "No."), attr::NewVeto("EXAMINE", "No.")}));
  EXPECT_EQ(Run(bob_, "read sign"),
            Lines{Prompted("\x1b[32mYou read the sign.\x1b[0m\nKeep out!\n")});
  EXPECT_EQ(Writes(ann_), Lines{Seen({Yellow("You see Bob read a sign.")})});
}

// A location runs scripted commands with no location of its own: the
// commands that need one do nothing, and nobody hears anything.
TEST_F(LookTest, LocationActorIsNowhereToLookFrom) {
  // Bob and Ann both stand in the hall, so any output meant for those present would reach them.
  // "tell bob hi" and "whisper bob hi" even name Bob, and he must still get nothing.
  for (const char* line :
       {"look", "examine ball", "which ball", "read sign", "n", "say hi",
        "shout hi", "sneeze", "tell bob hi", "whisper bob hi", "$act shakes"}) {
    RunScript(hall_, line);
    EXPECT_TRUE(Writes(bob_).empty()) << line;
    EXPECT_TRUE(Writes(ann_).empty()) << line;
  }
}

}  // namespace
}  // namespace tarnway::cmd::testing
