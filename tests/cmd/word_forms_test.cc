// The words players type by habit: LOOK with words, shortened command words
// and the short forms, GET ... FROM, and ALL alone. Each case gives the line
// and the one write the actor receives.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "attr/body.h"
#include "attr/door.h"
#include "attr/narrative.h"
#include "attr/usable_item.h"
#include "cmd/handler.h"
#include "item_fixture.h"

namespace tarnway::cmd::testing {
namespace {

constexpr std::string_view kHint =
    "New here? Type HELP for the topics, or HELP and a command.";

// Adds to ItemWorld a set of things chosen to tell the forms apart: one loose item, one container
// with two things in it, and one thing that cannot be picked up.
class WordFormTest : public ItemWorld {
 protected:
  void SetUp() override {
    // Must come first: the hall and the players used below are made there.
    ItemWorld::SetUp();
    // "+RED" lets "the red ball" name it, while BALL alone is enough too.
    ball_ = AddItem("a red ball", {"BALL", "+RED"}, hall_);
    barrow_ = AddItem("a barrow", {"BARROW"}, hall_, attr::NewInventory());
    apple_ = AddItem("an apple", {"APPLE"}, barrow_);
    pear_ = AddItem("a pear", {"PEAR"}, barrow_);
    // Its Narrative makes the stone a fixture, so "get all" leaves it out. It has no inside
    // either, which serves the LOOK IN case.
    AddItem("a stone", {"STONE"}, hall_, attr::NewNarrative());
  }
  has::ThingPtr ball_, barrow_, apple_, pear_;
};

struct Form {
  const char* name;
  const char* line;
  std::string reply;
};
// GoogleTest finds this by the type of its argument and prints the typed line when a case fails,
// instead of the bytes of the struct.
void PrintTo(const Form& f, std::ostream* os) { *os << f.line; }

class WordFormTableTest : public WordFormTest,
                          public ::testing::WithParamInterface<Form> {};

TEST_P(WordFormTableTest, AnswersAsTheWholeCommand) {
  // The list holds exactly one write, so an answer of several lines, like that of GET ALL, must
  // arrive as one.
  EXPECT_EQ(Run(bob_, GetParam().line), Lines{GetParam().reply});
}

// Shared by the ways of writing EXAMINE. The colour is reset before the line ends, and an empty
// line follows because the ball has no description.
const std::string kExamineBall =
    Prompted(Green("You examine the red ball.\x1b[0m\n") + "\n");

// A begun word is completed when one command fits; otherwise the choices are listed. For "ex" the
// list has two entries, as EXAM and EXAMINE are the same command. QUIT is left out of completion,
// so leaving always takes the full word, and "$" words get the scripted refusal. GET ALL answers
// in the order the items were added and does not reach into the barrow, whose apple and pear come
// out just when FROM names it.
INSTANTIATE_TEST_SUITE_P(
    Forms, WordFormTableTest,
    ::testing::Values(
        Form{"LookThing", "look ball", kExamineBall},
        Form{"LookAtThing", "look at the red ball", kExamineBall},
        Form{"LShortThing", "l ball", kExamineBall},
        Form{"XIsExamine", "x ball", kExamineBall},
        Form{"ExaIsExamine", "exa ball", kExamineBall},
        Form{"LookAtNothing", "look at xyzzy",
             Reply({Red("You see no 'XYZZY' to examine.")})},
        Form{"LookIn", "look in barrow",
             Reply({Green("You look into the barrow.\x1b[0m"),
                    "It contains:\n  an apple\n  a pear"})},
        Form{"LookInThingWithoutInside", "look in stone",
             Reply({Red("You cannot look into the stone.")})},
        Form{"LookInAPlayer", "look in ann",
             Reply({Red("You cannot look into Ann.")})},
        Form{"LookInNothing", "look into xyzzy",
             Reply({Red("You see no 'XYZZY' to look into.")})},
        Form{"LookNorth", "look north",
             Reply({Green("Looking north you see the yard.\x1b[0m")})},
        Form{"LookN", "look n",
             Reply({Green("Looking north you see the yard.\x1b[0m")})},
        Form{"LookWhereNoExit", "look south",
             Reply({Yellow("You see no way south from here.")})},
        Form{"IIsInventory", "i",
             Reply({Yellow("You are not carrying anything.")})},
        Form{"InvIsInventory", "inv",
             Reply({Yellow("You are not carrying anything.")})},
        Form{"InvenIsInventory", "inven",
             Reply({Yellow("You are not carrying anything.")})},
        Form{"QuoteIsSay", "'hello there",
             Reply({Green("You say: hello there")})},
        Form{"QuoteSpaceIsSay", "' hello", Reply({Green("You say: hello")})},
        Form{"ColonIsEmote", ":waves", Reply({Yellow("Bob waves.")})},
        Form{"EmoteKeepsItsStop", "emote grins!",
             Reply({Yellow("Bob grins!")})},
        Form{"SayPrefix", "sa hello",  // SAY and SAVE: ambiguous
             Reply({Red("Did you mean SAVE or SAY?")})},
        Form{"DirectionsStayApart", "sou",
             Reply({Red("Did you mean SOUTH, SOUTHEAST or SOUTHWEST?")})},
        Form{"SpellingsOfOneCommandCountOnce", "ex",  // EXAM, EXAMINE
             Reply({Red("Did you mean EXAMINE or EXITS?")})},
        Form{"NoCommandBegunIsEh", "xyzzy", Reply({Red("Eh?"), Yellow(kHint)})},
        Form{"QuitIsNeverCompleted", "qui",
             Reply({Yellow("If you want to leave the game, type QUIT in "
                           "full.")})},
        Form{"QIsNotQuitEither", "q",
             Reply({Yellow("If you want to leave the game, type QUIT in "
                           "full.")})},
        Form{"ScriptedWordsAreNeverCompleted", "$po", Reply({Red("Ehh?")})},
        Form{"GetFrom", "get apple from barrow",
             Reply({Green("You take the apple out of the barrow.")})},
        Form{"GetOutOf", "get the pear out of the barrow",
             Reply({Green("You take the pear out of the barrow.")})},
        Form{"GetAll", "get all",
             Reply({Green("You get the red ball."),
                    Green("You get the barrow.")})},
        Form{"TakeAllFrom", "take all from barrow",
             Reply({Green("You take the apple out of the barrow."),
                    Green("You take the pear out of the barrow.")})},
        Form{"GetAllFrom", "get all from barrow",
             Reply({Green("You take the apple out of the barrow."),
                    Green("You take the pear out of the barrow.")})},
        Form{"DropAllEmptyHanded", "drop all",
             Reply({Red("You don't have anything to drop.")})},
        Form{"JunkAllEmptyHanded", "junk all",
             Reply({Red("You don't have anything to junk.")})}),
    [](const auto& p) { return p.param.name; });

TEST_F(WordFormTest, ExactWordWinsOverLongerOnes) {
  // "INV" is filed itself; "E" is east although EXAMINE, EMOTE ... begin
  // with it.
  EXPECT_EQ(ResolveCommandWord("INV"), "INV");
  // Here the exact match has to be tried before completion, or moving east would become a
  // question.
  EXPECT_EQ(ResolveCommandWord("E"), "E");
  // EXAM also begins with EXA, yet the result is the one full word of the command both stand for.
  EXPECT_EQ(ResolveCommandWord("EXA"), "EXAMINE");
  EXPECT_EQ(ResolveCommandWord("VERS"), "VERSION");
  // Just one direction begins this way, because NORTH is shorter than what was typed.
  EXPECT_EQ(ResolveCommandWord("NORTHE"), "NORTHEAST");
  EXPECT_EQ(ResolveCommandWord("XYZZY"), "");
}

TEST_F(WordFormTest, ShortenedWordsMeetTheVetoesOfTheWholeWord) {
  // A veto written for DROP still stops "dro".
  bob_->Add(Vetoing("DROP", "Your fingers will not open."));
  Run(bob_, "get ball");
  EXPECT_EQ(Run(bob_, "dro ball"),
            Lines{Reply({Red("Your fingers will not open.")})});
  // The ball is still held, so the veto stopped the act and did not merely change the answer.
  EXPECT_EQ(Holds(bob_), has::ThingList{ball_});
}

TEST_F(WordFormTest, AllAloneAndAllWithAnAlias) {
  AddItem("a blue ball", {"BALL", "+BLUE"}, hall_);
  // With an alias, ALL takes what matches it: both balls, and not the barrow standing beside them.
  Run(bob_, "get all ball");
  EXPECT_EQ(Holds(bob_).size(), 2u);
  // Items are dropped in the order they were picked up.
  EXPECT_EQ(Run(bob_, "drop all"),
            Lines{Reply({Green("You drop the red ball."),
                         Green("You drop the blue ball.")})});
  EXPECT_EQ(Holds(bob_), has::ThingList{});
  // ALL as the only word of GET passes over players, creatures, fixtures
  // and oneself.
  AddItem("a rat", {"RAT"}, hall_, attr::NewDefaultBody(),
          Vetoing("GET", "The rat bites you."));
  Run(bob_, "get all");
  // The rat is passed over without its veto being the answer, and the stone and Ann also stay
  // behind.
  EXPECT_EQ(Holds(bob_).size(), 3u);  // two balls and the barrow
  // Those three are still in the hall, but what GET ALL passes over counts as nothing to get.
  EXPECT_EQ(Run(bob_, "get all"),
            Lines{Reply({Yellow("You see nothing here to get.")})});
}

TEST_F(WordFormTest, JunkAllJunksOnlyWhatTheActorCarries) {
  Run(bob_, "get ball");
  EXPECT_EQ(Run(bob_, "junk all"),
            Lines{Reply({Green("You junk the red ball.")})});
  EXPECT_EQ(Holds(bob_), has::ThingList{});
  // The barrow lies in the same room as Bob but was never in his hands, so JUNK ALL must leave it
  // alone.
  EXPECT_TRUE(InPlay(hall_, barrow_));
}

TEST_F(WordFormTest, LookAlongAClosedDoorSeesTheDoor) {
  // The door stands on the exit that "look north" otherwise sees through to the yard.
  has::ThingPtr door =
      AddItem("a green door", {"DOOR"}, hall_,
              attr::NewDoor(attr::kNorth, false, std::chrono::minutes(1),
                            std::chrono::seconds(0)));
  attr::FindDoor(*door).OtherSide();
  // The answer names the door and gives away nothing of the room beyond.
  EXPECT_EQ(Run(bob_, "look north"),
            Lines{Reply({Yellow(
                "The green door is closed: you cannot see beyond it.")})});
}

TEST_F(WordFormTest, OthersSeeTheLookingForms) {
  Run(bob_, "look in barrow");
  // Onlookers read "a barrow", the item's own name, where Bob's own answer says "the barrow".
  EXPECT_EQ(Writes(ann_), Lines{Seen({Yellow("Bob looks into a barrow.")})});
  Run(bob_, "look north");
  EXPECT_EQ(Writes(ann_), Lines{Seen({Yellow("Bob looks north.")})});
  // Looking is silent: Cid gets no write from it.
  EXPECT_EQ(Writes(cid_), Lines{});
}

}  // namespace
}  // namespace tarnway::cmd::testing
