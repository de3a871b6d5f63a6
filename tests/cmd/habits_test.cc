// The words players bring from other servers by habit: EXITS, GO, LOOK ME,
// EQUIPMENT, SCORE, WEAR ALL and REMOVE ALL, the socials, FOLLOW, TELL to
// a player elsewhere, REPLY and WHERE. Each table case gives the line and
// the one write the actor receives.
#include <gtest/gtest.h>

#include <string>

#include "attr/barrier.h"
#include "attr/health.h"
#include "attr/usable_item.h"
#include "cmd/player_links.h"
#include "item_fixture.h"

namespace tarnway::cmd::testing {
namespace {

// Bob, Ann and Cid are in the game: Bob (a player's body, a hat, a ball
// and a sword) and Ann in the hall, Cid in the yard to the north.
class HabitTest : public ItemWorld {
 protected:
  // The base class runs first because it makes the locations and the three players that the rest
  // of this method uses. Hat, ball and sword are the "3 things" that SCORE counts below, and the
  // count stays at 3 when the hat and sword are in use.
  void SetUp() override {
    ItemWorld::SetUp();
    // REPLY depends on this list: a later test takes Bob off it while he still stands in the hall,
    // and Ann's answer to him is then refused.
    for (const has::ThingPtr& p : {bob_, ann_, cid_}) stats::Players().Add(*p);
    hat_ = AddItem("a hat", {"HAT"}, bob_, attr::NewWearable({"HEAD"}));
    AddItem("a ball", {"BALL"}, bob_);
    sword_ = AddItem("a sword", {"SWORD"}, bob_, attr::NewWieldable({"HAND"}));
  }
  // The player list and the two link tables are reached through free functions, not through the
  // fixture, so each test takes its players out again to keep them from the next one. The TELL
  // test has already removed Bob by then, so Remove also runs for a player who is no longer
  // listed. The base class comes last, after the players have been used here.
  void TearDown() override {
    for (const has::ThingPtr& p : {bob_, ann_, cid_}) {
      stats::Players().Remove(*p);
      Follows().Clear(*p);
      LastTellers().Clear(*p);
    }
    ItemWorld::TearDown();
  }
  has::ThingPtr hat_, sword_;
};

// One row of the table. The name becomes the end of the test's name, so it must be unique in the
// table and made of letters and digits. The reply is a std::string because the rows build it with
// Reply and the colour helpers.
struct Habit {
  const char* name;
  const char* line;
  std::string reply;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Habit.
// A failing case then prints the typed line instead of the raw bytes of the struct.
void PrintTo(const Habit& h, std::ostream* os) { *os << h.line; }

// HabitTest already derives from the GoogleTest base class, so the parameter comes in through
// WithParamInterface. TestWithParam would bring in that base a second time.
class HabitTableTest : public HabitTest,
                       public ::testing::WithParamInterface<Habit> {};

// Comparing with a list of one string also checks the number of writes: a reply split in two would
// fail. Every row gets a fresh fixture, so the hat put on by "wear all" is not in use when another
// row runs.
TEST_P(HabitTableTest, AnswersTheActor) {
  EXPECT_EQ(Run(bob_, GetParam().line), Lines{GetParam().reply});
}

// Several rows differ by one detail. "go xyzzy" names no direction, while "go south" names one
// without an exit. Cid stands in the yard, so FOLLOW does not find him, but TELL does and asks for
// the message. Words that match nothing are quoted back in capitals. Bob has no health attribute
// here, so SCORE leaves out the health line.
INSTANTIATE_TEST_SUITE_P(
    Words, HabitTableTest,
    ::testing::Values(
        Habit{"Exits", "exits",
              Reply({"\x1b[36mThe only exit you can see from here is north."})},
        Habit{"GoAlone", "go",
              Reply({Yellow(
                  "Go which way? Name a direction: GO NORTH, or just N.")})},
        Habit{"GoNowhere", "go xyzzy",
              Reply({Red("You wanted to go which way!?")})},
        Habit{"GoWhereNoExit", "go south",
              Reply({Red("You can't go south from here!")})},
        Habit{"LookMe", "look me",
              Reply({Green("You look yourself over.\x1b[0m\n") +
                     "You look much as you always do."})},
        Habit{"LookAtSelf", "look at self",
              Reply({Green("You look yourself over.\x1b[0m\n") +
                     "You look much as you always do."})},
        Habit{"EquipmentOfNothing", "eq",
              Reply({Yellow("You are not using anything.")})},
        Habit{"ScoreWithoutHealth", "score",
              Reply({"\x1b[36mBob\x1b[0m\nYou have nothing in use.\nYou "
                     "are carrying 3 things."})},
        Habit{"RemoveAllOfNothing", "remove all",
              Reply({Yellow("You are not using anything.")})},
        Habit{"WearAll", "wear all", Reply({Green("You wear the hat.")})},
        Habit{"SmileAlone", "smile", Reply({Green("You smile.")})},
        Habit{"SmileAtNobody", "smile xyzzy",
              Reply({Red("You see no 'XYZZY' to smile at.")})},
        Habit{"BowToSelf", "bow bob", Reply({Green("You bow.")})},
        Habit{"FollowNobody", "follow",
              Reply({Yellow("You are not following anyone.")})},
        Habit{"FollowSelf", "follow me",
              Reply({Red("You cannot follow yourself.")})},
        Habit{"FollowOwnName", "follow bob",
              Reply({Red("You cannot follow yourself.")})},
        Habit{"FollowSomeoneElsewhere", "follow cid",
              Reply({Red("There is no 'CID' here to follow.")})},
        Habit{"ReplyToNobody", "reply hi",
              Reply({Yellow("Nobody has told you anything to reply to.")})},
        Habit{"RIsReply", "r hi",
              Reply({Yellow("Nobody has told you anything to reply to.")})},
        Habit{"TellNobody", "tell xyzzy hi",
              Reply({Red("There is no 'XYZZY' here to talk to.")})},
        Habit{"TellAfarWithoutMessage", "tell cid",
              Reply({Red("What did you want to tell Cid?")})},
        Habit{"WhereOutsideEveryZone", "where",
              Reply({Yellow(
                  "You cannot tell which part of the world this is.")})}),
    [](const auto& p) { return p.param.name; });

// The first two numbers given to NewHealth come back in SCORE as "18 of 20". The hat is worn and
// the sword wielded before anything is compared, so all three commands describe the same two
// items, each in its own layout.
TEST_F(HabitTest, EquipmentAndScoreListWhatIsInUse) {
  bob_->Add(attr::NewHealth(18, 20, 0, 10));
  Run(bob_, "wear hat");
  Run(bob_, "wield sword");
  EXPECT_EQ(
      Run(bob_, "equipment"),
      Lines{Reply({"\x1b[0mYou are using:\n  a hat - \x1b[32mwearing\x1b[0m\n  "
                   "a sword - \x1b[32mwielding\x1b[0m"})});
  EXPECT_EQ(Run(bob_, "score"),
            Lines{Reply({"\x1b[36mBob\x1b[0m\nHealth: 18 of 20.\nYou are "
                         "wearing a hat. You are wielding a sword.\nYou are "
                         "carrying 3 things."})});
  EXPECT_EQ(Run(bob_, "look me"),
            Lines{Reply({Green("You look yourself over.\x1b[0m\n") +
                         "You are wearing a hat. You are wielding a sword."})});
  // Writes holds what came from the latest Run, here "look me". The lines Ann received about the
  // hat and the sword are gone by now, which is why a single line is expected.
  EXPECT_EQ(Writes(ann_), Lines{Seen({Yellow("Bob stops to take stock.")})});
}

// With the sword in hand, WEAR ALL passes over it and the ball without a refusal, whereas naming
// an unwearable item is refused. The second WEAR ALL finds nothing left and says so.
TEST_F(HabitTest, WearAllWearsOnlyWhatCanBeWornAndRemoveAllTakesEverything) {
  Run(bob_, "wield sword");
  EXPECT_EQ(Run(bob_, "wear all"), Lines{Reply({Green("You wear the hat.")})});
  EXPECT_EQ(Writes(ann_), Lines{Seen({Yellow("Bob starts wearing a hat.")})});
  EXPECT_EQ(Run(bob_, "wear all"),
            Lines{Reply({Yellow("You have nothing more to wear.")})});
  // The sword was put to use before the hat but is reported after it, so the order of these lines
  // is not the order in which the items were taken up.
  EXPECT_EQ(Run(bob_, "remove all"),
            Lines{Reply({Green("You stop wearing the hat."),
                         Green("You stop wielding the sword.")})});
  EXPECT_EQ(Run(bob_, "eq"),
            Lines{Reply({Yellow("You are not using anything.")})});
}

// Each social alone and aimed at Ann: what Bob, Ann and Cid (elsewhere)
// receive.
struct SocialCase {
  // The word serves twice: it is the command typed and the end of the test's name. The other
  // fields hold plain text without colour, since the test adds green for Bob and yellow for Ann.
  const char* word;
  const char* alone_actor;
  const char* alone_seen;
  const char* aimed_actor;
  const char* aimed_target;
};
void PrintTo(const SocialCase& c, std::ostream* os) { *os << c.word; }

class SocialTableTest : public HabitTest,
                        public ::testing::WithParamInterface<SocialCase> {};

// The word is run alone, then with " ann" after it. It is turned into a std::string first because
// two character pointers cannot be joined with a plus sign. Ann's writes are read after each Run,
// before the next one replaces them.
TEST_P(SocialTableTest, AloneAndAimed) {
  const SocialCase& c = GetParam();
  EXPECT_EQ(Run(bob_, c.word), Lines{Reply({Green(c.alone_actor)})});
  EXPECT_EQ(Writes(ann_), Lines{Seen({Yellow(c.alone_seen)})});
  EXPECT_EQ(Run(bob_, std::string(c.word) + " ann"),
            Lines{Reply({Green(c.aimed_actor)})});
  EXPECT_EQ(Writes(ann_), Lines{Seen({Yellow(c.aimed_target)})});
  EXPECT_EQ(Writes(cid_), Lines{});
}

// The wording is spelled out for each social because the link to the target differs: "smile at",
// "nod to", "bow before".
INSTANTIATE_TEST_SUITE_P(
    Socials, SocialTableTest,
    ::testing::Values(SocialCase{"smile", "You smile.", "Bob smiles.",
                                 "You smile at Ann.", "Bob smiles at you."},
                      SocialCase{"nod", "You nod.", "Bob nods.",
                                 "You nod to Ann.", "Bob nods to you."},
                      SocialCase{"wave", "You wave.", "Bob waves.",
                                 "You wave to Ann.", "Bob waves to you."},
                      SocialCase{"bow", "You bow.", "Bob bows.",
                                 "You bow before Ann.", "Bob bows before you."},
                      SocialCase{"grin", "You grin.", "Bob grins.",
                                 "You grin at Ann.", "Bob grins at you."},
                      SocialCase{"laugh", "You laugh.", "Bob laughs.",
                                 "You laugh at Ann.", "Bob laughs at you."}),
    [](const auto& p) { return std::string(p.param.word); });

// Ann is the target and Cid is elsewhere, so a fourth player is needed to see the bystander's
// view. The second half aims at the ball Bob carries: a target may be an item, and it is then
// named with "the".
TEST_F(HabitTest, OthersSeeASocialAimedAtSomeoneElse) {
  has::ThingPtr dee = AddPlayer("Dee", hall_);
  Run(bob_, "wave ann");
  EXPECT_EQ(Writes(dee), Lines{Seen({Yellow("Bob waves to Ann.")})});
  Run(bob_, "smile ball");
  EXPECT_EQ(Writes(dee), Lines{Seen({Yellow("Bob smiles at the ball.")})});
}

// Each answer goes to whoever last told the speaker something. Cid's "r coming" reaches Bob
// because of Bob's TELL, and a bare REPLY still names Bob when it asks for the message. Ann, who
// stands beside Bob, gets nothing from the TELL to Cid.
TEST_F(HabitTest, TellReachesAPlayerElsewhereAloneAndReplyAnswers) {
  EXPECT_EQ(Run(bob_, "tell cid the bell is ringing"),
            Lines{Reply({Green("You tell Cid: the bell is ringing")})});
  EXPECT_EQ(Writes(cid_),
            Lines{Seen({Yellow("Bob tells you: the bell is ringing")})});
  EXPECT_EQ(Writes(ann_), Lines{});
  EXPECT_EQ(Run(cid_, "r coming"),
            Lines{Reply({Green("You tell Bob: coming")})});
  EXPECT_EQ(Writes(bob_), Lines{Seen({Yellow("Cid tells you: coming")})});
  EXPECT_EQ(Run(cid_, "reply"),
            Lines{Reply({Yellow("What did you want to reply to Bob?")})});
  // A TELL here counts too: Ann answers Bob, who spoke to her in the hall.
  Run(bob_, "tell ann hello");
  EXPECT_EQ(Run(ann_, "reply hi"), Lines{Reply({Green("You tell Bob: hi")})});
  // Once the teller has left the game there is nobody to answer.
  stats::Players().Remove(*bob_);
  EXPECT_EQ(Run(ann_, "reply hi"),
            Lines{Reply({Red("Bob is no longer in the game.")})});
}

// A second FOLLOW of the same leader changes nothing and is answered in yellow. FOLLOW without a
// name ends the link, and the move at the end proves it: Bob goes north and Ann is still in the
// hall.
TEST_F(HabitTest, FollowingTellsBothAndStops) {
  EXPECT_EQ(Run(ann_, "follow bob"),
            Lines{Reply({Green("You start following Bob.")})});
  EXPECT_EQ(Writes(bob_), Lines{Seen({Yellow("Ann starts following you.")})});
  EXPECT_EQ(Run(ann_, "follow bob"),
            Lines{Reply({Yellow("You are already following Bob.")})});
  EXPECT_EQ(Run(ann_, "follow"),
            Lines{Reply({Green("You stop following Bob.")})});
  EXPECT_EQ(Writes(bob_), Lines{Seen({Yellow("Ann stops following you.")})});
  Run(bob_, "n");
  EXPECT_TRUE(InPlay(hall_, ann_));
}

TEST_F(HabitTest, AFollowerWalksAfterTheLeaderAndEveryoneSeesIt) {
  has::ThingPtr dee = AddPlayer("Dee", hall_);
  Run(ann_, "follow bob");
  // Bob's whole result is one write: the yard first, then the line about Ann, then the prompt. The
  // middle of the room's description is left unchecked. The size is asserted first because the
  // next lines index the list.
  Lines bob = Run(bob_, "go north");
  ASSERT_EQ(bob.size(), 1u);
  EXPECT_TRUE(bob[0].starts_with("\x1b[36mThe yard\x1b[0m")) << bob[0];
  EXPECT_TRUE(
      bob[0].ends_with(Yellow("Ann follows you.\n") + std::string(kPrompt)))
      << bob[0];
  // Ann typed nothing, yet she gets the notice of the move and her own view of the yard in one
  // write. Bob is already listed in that view, so he had arrived before she looked.
  Lines ann = Writes(ann_);
  ASSERT_EQ(ann.size(), 1u);
  EXPECT_TRUE(ann[0].starts_with("\n" + Yellow("You follow Bob north.\n") +
                                 "\x1b[36mThe yard\x1b[0m"))
      << ann[0];
  EXPECT_TRUE(ann[0].find("You see Bob here.") != std::string::npos) << ann[0];
  // Cid gets two writes and Dee, in the hall, one write with two lines. The outer parentheses are
  // needed because the macro would split its arguments at a comma that stands inside braces alone.
  EXPECT_EQ(Writes(cid_),
            (Lines{Seen({Yellow("You see Bob enter.")}),
                   Seen({Yellow("You see Ann enter behind Bob.")})}));
  EXPECT_EQ(Writes(dee),
            Lines{Seen({Yellow("You see Bob go north."),
                        Yellow("You see Ann follow Bob north.")})});
  EXPECT_TRUE(InPlay(yard_, ann_));
  // Back south: she follows again; a leader's move from elsewhere does not
  // pull her.
  Run(bob_, "s");
  EXPECT_TRUE(InPlay(hall_, ann_));
  // Ann walks ahead, which does not pull Bob along. When Bob then leaves the hall she is not
  // beside him, so she stays in the yard. The link has survived this, as his next move south takes
  // her with him.
  Run(ann_, "n");
  Run(bob_, "n");
  EXPECT_TRUE(InPlay(yard_, bob_));
  EXPECT_TRUE(InPlay(yard_, ann_));
  Run(bob_, "s");
  EXPECT_TRUE(InPlay(yard_, ann_) == false);
}

// The gate bars north for ANN, the name in the last list, and lets Bob through. Ann's refusal is
// written before the line that shows Bob leaving, and she stays in the hall.
TEST_F(HabitTest, AFollowerAVetoHoldsBackStaysAndIsTold) {
  Run(ann_, "follow bob");
  AddItem("a gate", {"GATE"}, hall_,
          attr::NewBarrier(attr::kNorth, {}, {"ANN"}));
  Run(bob_, "north");
  EXPECT_TRUE(InPlay(yard_, bob_));
  EXPECT_EQ(
      Writes(ann_),
      (Lines{Seen({Red("You cannot go north, a gate is blocking your way.")}),
             Seen({Yellow("You see Bob go north.")})}));
  EXPECT_TRUE(InPlay(hall_, ann_));
}

// The table is local, so this test needs no fixture or cleanup. Each follower's last pointer here
// goes at the end of its round. If dead entries were kept, Len would be 100, so the bound of 40
// shows that Set drops them along the way.
TEST(PlayerLinksTest, GoneEndsReadAsNoLinkAndAreDroppedAsTheTableGrows) {
  PlayerLinks links;
  has::ThingPtr leader = attr::NewThing();
  for (int i = 0; i < 100; ++i) {
    has::ThingPtr follower = attr::NewThing();
    links.Set(*follower, leader);
    EXPECT_EQ(links.Get(*follower), leader);
  }
  // Every follower has gone: the table stays small however many came.
  EXPECT_LT(links.Len(), 40u);
  has::ThingPtr stays = attr::NewThing();
  links.Set(*stays, leader);
  // The test still holds a pointer to the leader after Free, so Get has to treat a freed thing as
  // gone even while its memory is alive.
  leader->Free();
  EXPECT_EQ(links.Get(*stays), nullptr);
}

}  // namespace
}  // namespace tarnway::cmd::testing
