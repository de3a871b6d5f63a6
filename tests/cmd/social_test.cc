// HELP, EMOTE, GIVE, CHAT and fair play between players: the whole writes
// the actor, the one spoken to and the others receive.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "attr/body.h"
#include "attr/usable_item.h"
#include "cmd/handler.h"
#include "cmd/help.h"
#include "config/config.h"
#include "item_fixture.h"
#include "player_fixture.h"

#ifndef TARNWAY_SOURCE_DIR
#error "cmd_test needs TARNWAY_SOURCE_DIR, the top of the source tree"
#endif

namespace tarnway::cmd::testing {
namespace {

namespace fs = std::filesystem;

// Each receiver differs in one respect that GIVE has to notice: the dog can take things, the cat
// vetoes it, the rat has a body but no inventory, and the stone has no body at all. Ann is in the
// hall with Bob, and Cid is elsewhere, to show that nothing carries that far.
class SocialTest : public ItemWorld {
 protected:
  void SetUp() override {
    ItemWorld::SetUp();
    apple_ = AddItem("an apple", {"APPLE"}, bob_);
    // The veto is for GIVE alone; the test of taking from creatures adds another for TAKEOUT.
    cat_ = AddItem("a grey cat", {"CAT"}, hall_, attr::NewDefaultBody(),
                   attr::NewInventory(),
                   Vetoing("GIVE", "The cat sniffs at it and turns away."));
    dog_ = AddItem("a dog", {"DOG"}, hall_, attr::NewDefaultBody(),
                   attr::NewInventory());
    // Ann needs a body to wield the staff in the fair play test.
    ann_->Add(attr::NewDefaultBody());
    AddItem("a rat", {"RAT"}, hall_, attr::NewDefaultBody());
    AddItem("a stone", {"STONE"}, hall_);
  }
  // The rat and the stone have no pointer here, as the tests reach them only by the words typed.
  has::ThingPtr apple_, cat_, dog_;
};

TEST_F(SocialTest, EmoteShowsTheActorsNameFirst) {
  EXPECT_EQ(Run(bob_, "emote waves"), Lines{Reply({Yellow("Bob waves.")})});
  EXPECT_EQ(Writes(ann_), Lines{Seen({Yellow("Bob waves.")})});
  EXPECT_EQ(Writes(cid_), Lines{});
  EXPECT_EQ(
      Run(bob_, "emote"),
      Lines{Reply({Yellow("What did you want to do? Try EMOTE WAVES.")})});
}

// The giver reads "the apple" and the receiver "an apple", and the "the" that Bob types does not
// get in the way of finding it.
TEST_F(SocialTest, GiveHandsAnItemToAPlayer) {
  EXPECT_EQ(Run(bob_, "give the apple to ann"),
            Lines{Reply({Green("You give the apple to Ann.")})});
  EXPECT_EQ(Writes(ann_), Lines{Seen({Yellow("Bob gives you an apple.")})});
  EXPECT_EQ(Writes(cid_), Lines{});
  EXPECT_EQ(Holds(ann_), has::ThingList{apple_});
}

// Ann is an onlooker here and not the receiver, so she gets the "You see" form with both names in
// it.
TEST_F(SocialTest, GiveToACreature) {
  Run(bob_, "give apple to dog");
  EXPECT_EQ(Holds(dog_), has::ThingList{apple_});
  EXPECT_EQ(Writes(ann_),
            Lines{Seen({Yellow("You see Bob give an apple to a dog.")})});
}

using GiveRefusalTest = Refusals<SocialTest>;

// A refusal is between Bob and the game: Ann sees nothing. The last check compares all that Bob
// holds, so the fixture must give him nothing but the apple.
TEST_P(GiveRefusalTest, KeepsTheItem) {
  EXPECT_EQ(Run(bob_, GetParam().line), Lines{GetParam().reply});
  EXPECT_EQ(Writes(ann_), Lines{});
  EXPECT_EQ(Holds(bob_), has::ThingList{apple_});
}

// A lone word that names someone present is taken as the receiver, so "give ann" asks what to give
// her. Words that match nothing are quoted back in capitals, as "pear" is in 'PEAR'.
INSTANTIATE_TEST_SUITE_P(
    Give, GiveRefusalTest,
    ::testing::Values(
        Refusal{"NoWords", "give",
                Reply({Yellow("You go to give something to someone...")})},
        Refusal{"NobodyNamed", "give apple to xyzzy",
                Reply({Red("You see no 'XYZZY' here to give things to.")})},
        Refusal{"NoItem", "give ann",
                Reply({Red("What did you want to give to Ann?")})},
        Refusal{"ItemNotCarried", "give pear to ann",
                Reply({Red("You have no 'PEAR' to give to Ann.")})},
        Refusal{"VetoedByTheReceiver", "give apple to cat",
                Reply({Red("The cat sniffs at it and turns away.")})},
        Refusal{"ACreatureThatCannotCarry", "give apple to rat",
                Reply({Red("The rat has no way to carry anything.")})},
        Refusal{"AThingIsNoOne", "give apple to stone",
                Reply({Red("You can only give things to someone. PUT puts "
                           "things into the stone.")})},
        Refusal{"Oneself", "give apple to bob",
                Reply({Yellow("You already have everything you carry.")})}),
    RefusalName);

// CHAT goes by the list of players and not by location, so all three have to be entered in it
// first.
TEST_F(SocialTest, ChatReachesEveryPlayerInTheGame) {
  stats::Players().Add(*bob_);
  stats::Players().Add(*ann_);
  stats::Players().Add(*cid_);
  EXPECT_EQ(Run(bob_, "chat Hello all"),
            Lines{Prompted("\x1b[36m[Chat] You: Hello all\x1b[0m\n")});
  // The others' copy names Bob and starts with a newline, since it arrives unasked after a prompt;
  // Bob's own copy says "You" and has no such newline.
  const std::string heard =
      Prompted("\n\x1b[36m[Chat] Bob: Hello all\x1b[0m\n");
  EXPECT_EQ(Writes(ann_), Lines{heard});
  EXPECT_EQ(Writes(cid_), Lines{heard});  // in another location
  // The list outlives the test, so the players must come out before the fixture frees them. The
  // checks above are EXPECTs, which let a failing test still get here.
  stats::Players().Remove(*bob_);
  stats::Players().Remove(*ann_);
  stats::Players().Remove(*cid_);
}

// Fair play: what a player carries, wields or wears is theirs.

TEST_F(SocialTest, AnotherPlayersWieldedItemCannotBeTaken) {
  has::ThingPtr staff =
      AddItem("a staff", {"STAFF"}, ann_, attr::NewWieldable({"HAND"}));
  // Without this a staff that was merely carried would pass the checks below, and the wielded case
  // would go untested.
  ASSERT_TRUE(attr::FindBody(*ann_).Wield(attr::FindWieldable(*staff)));
  EXPECT_EQ(
      Run(bob_, "take staff from ann"),
      Lines{Reply({Red("You cannot take anything from Ann: what a player "
                       "carries is theirs. Ask them to GIVE it to you.")})});
  EXPECT_EQ(Run(bob_, "get staff from ann"), Writes(bob_));
  EXPECT_EQ(Writes(ann_), Lines{});
  EXPECT_EQ(Holds(ann_), has::ThingList{staff});
  // Being in her inventory is not enough: the refused command must not have made Ann let go of the
  // staff either.
  EXPECT_TRUE(attr::FindBody(*ann_).Using(*staff));
}

// The veto on taking something from a holder goes by the word TAKEOUT, though the player types
// TAKE. The dog has no veto and gives up its bone, so the refusal in the test above comes from Ann
// being a player.
TEST_F(SocialTest, CreaturesVetoesStillRefuseAndOthersCanBeTakenFrom) {
  AddItem("a bone", {"BONE"}, dog_);
  has::ThingPtr mouse = AddItem("a mouse", {"MOUSE"}, cat_);
  cat_->Add(Vetoing("TAKEOUT", "The cat growls."));
  EXPECT_EQ(Run(bob_, "take mouse from cat"),
            Lines{Reply({Red("The cat growls.")})});
  EXPECT_EQ(Holds(cat_), has::ThingList{mouse});
  EXPECT_EQ(Run(bob_, "take bone from dog"),
            Lines{Reply({Green("You take the bone out of the dog.")})});
}

// HELP reads the files of the data directory.

class HelpTest : public ItemWorld {};

TEST_F(HelpTest, TheBundledHelpListsTopicsAndShowsOne) {
  config::Server.DataDir = (fs::path(TARNWAY_SOURCE_DIR) / "data").string();
  Lines listed = Run(bob_, "help");
  ASSERT_EQ(listed.size(), 1u);
  // START has to head the topics, ahead of any that would come before it by the alphabet.
  EXPECT_TRUE(listed[0].starts_with("\x1b[36mHelp topics\x1b[0m\n  START - "))
      << listed[0];
  EXPECT_NE(listed[0].find("Commands: "), std::string::npos);
  EXPECT_NE(listed[0].find("EXAMINE"), std::string::npos);
  EXPECT_EQ(Run(bob_, "?"), listed);

  Lines look = Run(bob_, "help look");
  ASSERT_EQ(look.size(), 1u);
  EXPECT_TRUE(look[0].starts_with("\x1b[36mLOOK - look around")) << look[0];
  // A command word, a shortening of one and a word of a topic find it.
  EXPECT_EQ(Run(bob_, "help l"), look);
  EXPECT_EQ(Run(bob_, "HELP loo"), look);
  EXPECT_EQ(Run(bob_, "help xyzzy"),
            Lines{Reply({Red("There is no help on 'XYZZY'. Type HELP for the "
                             "topics.")})});
}

// The words come from the command table itself, so a command added without a help topic fails
// here, and the message names it.
TEST_F(HelpTest, EveryCommandAPlayerTypesHasHelp) {
  config::Server.DataDir = (fs::path(TARNWAY_SOURCE_DIR) / "data").string();
  std::shared_ptr<const HelpIndex> help = HelpTopics();
  for (const std::string& w : CommandWords()) {
    // Words with a $ are run by the world and not typed by players, so they need no help.
    if (w.empty() || w[0] == '$' || w[0] == '#') continue;
    EXPECT_NE(help->Find(w), nullptr) << w;
  }
}

TEST_F(HelpTest, AnOperatorsFileAndABrokenOne) {
  // This comes first because it points DataDir at a directory of its own, where the lines below
  // put the help file.
  TempDataDir data;
  fs::create_directory(fs::path(config::Server.DataDir) / "help");
  // Two records parted by %%. The stream is a temporary, so the file is closed and complete at the
  // end of this statement, before HELP reads it.
  std::ofstream(fs::path(config::Server.DataDir) / "help" / "inn.wrj")
      << "Topic: Inn\nWords: tavern\nOrder: 1\nSummary: where to rest\n\n"
         "The inn is east of\nthe cross.\n\n  Ask for Meg.\n%%\n"
         "Topic: empty\n%%\n";
  // The topic is found by "tavern" from its Words line. The two lines of the first paragraph are
  // joined into one, while the blank line and the indented line stay as written.
  EXPECT_EQ(
      Run(bob_, "help tavern"),
      Lines{Prompted("\x1b[36mINN - where to rest\x1b[0m\n\n"
                     "The inn is east of the cross.\n\n  Ask for Meg.\n")});
  // A record with no text is not a topic, and it does not spoil the good one before it in the same
  // file.
  EXPECT_EQ(Run(bob_, "help empty"),
            Lines{Reply({Red("There is no help on 'EMPTY'. Type HELP for the "
                             "topics.")})});
}

// The new data directory has no help directory in it. HELP must answer with a reply that points to
// COMMANDS, and not with an empty list.
TEST_F(HelpTest, NoHelpFilesIsSaidSo) {
  TempDataDir data;
  EXPECT_EQ(
      Run(bob_, "help"),
      Lines{Reply({Red("There is no help to be had here: the help files "
                       "are missing. COMMANDS lists the command words.")})});
}

}  // namespace
}  // namespace tarnway::cmd::testing
