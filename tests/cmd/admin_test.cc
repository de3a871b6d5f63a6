// The admins' words in the command loop: who may use which "#" word (the
// others get exactly the unknown-word answer), and #SUMMON's texts to the
// summoned, those left behind and those joined.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "cmd/fixture.h"
#include "cmd/handler.h"
#include "config/config.h"

namespace tarnway::cmd {
namespace {

using testing::CommandTest;
using ::testing::HasSubstr;
using testing::Lines;

// Two players in each of two locations, so that summoning Cat to Ann leaves Dan as the one left
// behind and Bob as the one joined. Members are initialised in the order declared, so the
// locations must stay above the players placed in them.
class AdminWordsTest : public CommandTest {
 protected:
  has::ThingPtr hall_ = AddLocation("the hall");
  has::ThingPtr yard_ = AddLocation("the yard");
  has::ThingPtr ann_ = AddPlayerInGame("Ann", hall_);
  has::ThingPtr bob_ = AddPlayerInGame("Bob", hall_);
  has::ThingPtr cat_ = AddPlayerInGame("Cat", yard_);
  has::ThingPtr dan_ = AddPlayerInGame("Dan", yard_);
};

TEST_F(AdminWordsTest, WhoMayUseWhichWord) {
  struct Case {
    const char* admins;
    bool ann_admin;  // Ann may use the admin words
    bool debug;      // Bob may use #DEBUG and #DUMP
  };
  // The list of names is split at blanks, ignores case and matches whole names: "  Zed  ANN "
  // admits Ann, "Annie" does not. An empty list admits nobody to the admin words yet leaves the
  // debug words open to Bob; naming anyone closes them to him.
  for (const Case& c :
       {Case{"", false, true}, Case{"ann", true, false},
        Case{"  Zed  ANN ", true, false}, Case{"Annie", false, false}}) {
    config::Admin.Characters = c.admins;
    for (const char* word :
         {"#USERS", "#WALL", "#KICK", "#BAN", "#UNBAN", "#BANS", "#GOTO",
          "#SUMMON", "#WHERE", "#SHUTDOWN", "#REBOOT"}) {
      EXPECT_EQ(MayUse(*ann_, word), c.ann_admin) << c.admins << " " << word;
      EXPECT_FALSE(MayUse(*bob_, word)) << c.admins << " " << word;
    }
    for (const char* word : {"#DEBUG", "#DUMP", "#UDUMP", "#LDUMP"}) {
      EXPECT_EQ(MayUse(*bob_, word), c.debug) << c.admins << " " << word;
      // Reads as "if Ann is an admin, she may use the debug words too"; in the rows where she is
      // not, it passes either way.
      EXPECT_TRUE(MayUse(*ann_, word) || !c.ann_admin) << word;
    }
    EXPECT_TRUE(MayUse(*bob_, "LOOK"));
  }
}

TEST_F(AdminWordsTest, AWordRefusedAnswersExactlyAsAnUnknownWord) {
  config::Admin.Characters = "Ann";
  // With debugging allowed, #DEBUG must still look unknown to Bob, because the list names only
  // Ann.
  config::Debug.AllowDebug = true;
  Run(bob_, "XYZZY");  // the help hint comes with the first only
  Lines unknown = Run(bob_, "XYZZY");
  for (const char* line : {"#BANS", "#KICK Ann", "#DEBUG", "#WHERE Ann"}) {
    EXPECT_EQ(Run(bob_, line), unknown) << line;
  }
  // Shows that #WHERE does exist for an admin; otherwise the equal answers above could merely mean
  // that no such word was registered.
  EXPECT_NE(Run(ann_, "#WHERE Bob"), unknown);
}

TEST_F(AdminWordsTest, SummonMovesThePlayerWithTheUsualTexts) {
  config::Admin.Characters = "Ann";
  Lines said = Run(ann_, "#SUMMON cat");
  EXPECT_EQ(said, Lines{testing::Reply({testing::Green("You summon Cat.")})});
  EXPECT_EQ(Writes(dan_), Lines{testing::Seen({testing::Yellow(
                              "Cat disappears in a cloud of smoke.")})});
  EXPECT_EQ(Writes(bob_),
            Lines{testing::Seen({testing::Green(
                "There is a cloud of smoke from which Cat emerges coughing "
                "and spluttering.")})});
  ASSERT_EQ(Writes(cat_).size(), 1u);
  EXPECT_THAT(Writes(cat_)[0], HasSubstr("Ann has summoned you."));
  EXPECT_THAT(Writes(cat_)[0], HasSubstr("The hall"));

  // These refusals rely on the summons above: Cat now stands in the hall with Ann, hence "here
  // already". An unmatched name is quoted back as typed.
  for (const auto& [line, answer] :
       {std::pair{"#SUMMON cat", "Cat is here already."},
        std::pair{"#SUMMON ann", "You are here already."},
        std::pair{"#SUMMON nobody", "Nobody called 'nobody' is in the game."},
        std::pair{"#SUMMON", "Summon whom? #SUMMON and a player's name."}}) {
    EXPECT_EQ(Run(ann_, line), Lines{testing::Reply({testing::Red(answer)})})
        << line;
  }
}

}  // namespace
}  // namespace tarnway::cmd
