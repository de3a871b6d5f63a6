// Entering the game, playing, leaving to the menu, and closing in the game.
#include "frontend/game.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "attr/alias.h"
#include "attr/description.h"
#include "attr/health.h"
#include "attr/inventory.h"
#include "attr/locate.h"
#include "attr/name.h"
#include "attr/reset.h"
#include "fixture.h"
#include "frontend/accounts.h"
#include "frontend/secret.h"
#include "stats/player_list.h"
#include "testing/log_capture.h"

namespace tarnway::frontend::testing {
namespace {

using ::testing::HasSubstr;

class GameTest : public FrontendTest {
 protected:
  // A logged-in client in the menu.
  Client& Player(std::string_view id, std::string_view name) {
    Client& c = Connect();
    CreateAccount(c, id, "game-password", name);
    return c;
  }
};

TEST_F(GameTest, EnteringPutsTheCharacterInTheWorld) {
  has::ThingPtr hall = AddStart("The Hall");
  Client& watcher = Player("watcher-account", "Wendy");
  watcher.Say("1");
  Client& c = Player("game-account", "Gus");

  Lines writes = c.Say("1");
  // $POOF: the player looks around, with the short prompt of the game.
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_THAT(writes[0], HasSubstr("The Hall"));
  EXPECT_THAT(writes[0], ::testing::EndsWith("\x1b[35mH:\x1b[32m30\x1b[35m>"));
  EXPECT_EQ(attr::FindInventory(*hall).Players().size(), 2u);
  EXPECT_EQ(stats::Players().Len(), 2u);
  EXPECT_THAT(watcher.out->Writes(),
              ::testing::Contains(HasSubstr(
                  "There is a cloud of smoke from which Gus emerges coughing "
                  "and spluttering.")));

  // Every line is a command now.
  EXPECT_THAT(c.Text("look"), HasSubstr("The Hall"));
  EXPECT_THAT(c.Text("0"), HasSubstr("Eh?"));
  EXPECT_FALSE(c.fe->Closed());
}

TEST_F(GameTest, QuitLeadsBackToTheMenuAndTheGameCanBeEnteredAgain) {
  has::ThingPtr hall = AddStart("The Hall");
  Client& c = Player("quit-account", "Quin");
  c.Say("1");
  Lines writes = c.Say("quit");
  ASSERT_EQ(writes.size(), 2u);
  EXPECT_THAT(writes[0], HasSubstr("You leave this world behind."));
  EXPECT_EQ(writes[1], Delivery("\x1b[0m" + std::string(kMenu)));
  EXPECT_TRUE(attr::FindInventory(*hall).Players().empty());
  EXPECT_EQ(stats::Players().Len(), 0u);

  EXPECT_THAT(c.Text("1"), HasSubstr("The Hall"));
  EXPECT_EQ(stats::Players().Len(), 1u);
}

TEST_F(GameTest, ClosingInTheGameQuitsSavesAndFreesTheAccount) {
  has::ThingPtr hall = AddStart("The Hall");
  Client& c = Player("drop-account", "Dora");
  c.Say("1");
  const std::string stem = AccountStem("drop-account");
  std::filesystem::remove(PlayerFile(stem));

  tarnway::testing::LogCapture log;
  c.fe->Close();
  EXPECT_TRUE(log.Contains("Player saved: " + stem + ".wrj"));
  EXPECT_TRUE(std::filesystem::exists(PlayerFile(stem)));
  EXPECT_TRUE(attr::FindInventory(*hall).Players().empty());
  EXPECT_EQ(stats::Players().Len(), 0u);
  EXPECT_FALSE(Accounts().InUse(stem));
  // The user still sees what QUIT said: the connection decides what goes out.
  EXPECT_THAT(c.out->Writes(),
              ::testing::Contains(HasSubstr("You have been saved.")));

  Client& again = LogIn("drop-account", "game-password");
  EXPECT_THAT(again.out->Writes(),
              ::testing::Contains(HasSubstr("Welcome back Dora!")));
}

TEST_F(GameTest, WithNoStartLocationTheUserStaysInTheMenu) {
  tarnway::testing::LogCapture log;
  Client& c = Player("nowhere-account", "Nemo");
  EXPECT_EQ(c.Say("1"),
            Lines{Delivery(Red("There is nowhere to enter the world right "
                               "now, please try again later."))});
  EXPECT_TRUE(log.Contains("No start location to enter the game"));
  EXPECT_EQ(stats::Players().Len(), 0u);
  // Still the menu: a start appears, and entering works.
  has::ThingPtr hall = AddStart("The Hall");
  EXPECT_THAT(c.Text("1"), HasSubstr("The Hall"));
}

TEST_F(GameTest, ACharacterSavedWithNoHealthEntersWithOne) {
  AddStart("The Hall");
  Client& c = Player("weak-account", "Wim");
  c.Say("0");
  // Rewrite the saved health to 0 of 30.
  const std::filesystem::path file = PlayerFile(AccountStem("weak-account"));
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  in.close();
  std::string s = text.str();
  size_t at = s.find("Health:");
  ASSERT_NE(at, std::string::npos);
  size_t end = s.find('\n', at);
  s.replace(at, end - at, "Health: CURRENT→0 MAXIMUM→30 REGENS→2 FREQ→10s");
  std::ofstream(file, std::ios::trunc) << s;

  Client& again = LogIn("weak-account", "game-password");
  std::string entered = again.Text("1");
  // Health 1 of 30 shows red in the prompt.
  EXPECT_THAT(entered, HasSubstr("\x1b[35mH:\x1b[31m"));
  EXPECT_THAT(entered, ::testing::EndsWith("1\x1b[35m>"));
}

TEST_F(GameTest, ACarriedItemKeepsItsWholeDescriptionAfterSaving) {
  // Folded to the 78 columns of a player file, the description puts its
  // closing "%%" at the start of a line: it must not end the item's record.
  const std::string description =
      "A scroll of fine vellum, its writing long faded but for a last "
      "line of marks: %%";
  has::ThingPtr hall = AddStart("The Hall");
  has::ThingPtr scroll =
      attr::NewThingWith(attr::NewName("a scroll"), attr::NewAlias({"SCROLL"}),
                         attr::NewDescription(description));
  attr::FindInventory(*hall).Add(scroll);
  attr::FindInventory(*hall).Enable(*scroll);
  Client& c = Player("scroll-account", "Sam");
  c.Say("1");
  EXPECT_THAT(c.Text("get scroll"), HasSubstr("You get the scroll"));
  c.Say("quit");
  c.Say("0");

  Client& again = LogIn("scroll-account", "game-password");
  again.Say("1");
  EXPECT_THAT(again.Text("inventory"), HasSubstr("a scroll"));
  std::string examined = again.Text("examine scroll");
  std::erase(examined, '\r');
  std::replace(examined.begin(), examined.end(), '\n', ' ');
  EXPECT_THAT(examined, HasSubstr("last line of marks: %%"));
}

TEST_F(GameTest, ResumeResetsRepointsOriginsOfDisabledThingsDepthFirst) {
  // A bag carried, holding a box in play, holding an item waiting (out of
  // play) for its reset, and a second waiting item in the bag itself.
  auto resettable = [] {
    return attr::NewThingWith(
        attr::NewReset(std::chrono::minutes(5), {}, false, false));
  };
  has::ThingPtr deep = resettable();
  has::ThingPtr shallow = resettable();
  has::ThingPtr plain = attr::NewThing();
  has::ThingPtr box = attr::NewThingWith(attr::NewInventory());
  attr::FindInventory(*box).Add(deep);  // added disabled
  has::ThingPtr bag = attr::NewThingWith(attr::NewInventory(box));
  attr::FindInventory(*bag).Add(shallow);
  attr::FindInventory(*bag).Add(plain);

  ResumeResets(attr::FindInventory(*bag));
  EXPECT_EQ(attr::FindLocate(*deep).Origin(), attr::FindInventory(*box).Ptr());
  EXPECT_EQ(attr::FindLocate(*shallow).Origin(),
            attr::FindInventory(*bag).Ptr());
  // Without a Reset the origin is left alone.
  EXPECT_EQ(attr::FindLocate(*plain).Origin(), nullptr);
  bag->Free();
}

}  // namespace
}  // namespace tarnway::frontend::testing
