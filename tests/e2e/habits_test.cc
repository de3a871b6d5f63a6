// Habits over the real server: two players, one following the other
// through two moves, a TELL that finds the other in another room and its
// REPLY, and both coming back where they were after a restart.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "e2e/game_client.h"
#include "e2e/support/test_server.h"

namespace tarnway::e2e {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Three rooms in a row: the hall (the start), the yard and the garden.
constexpr std::string_view kRowZone =
    "Zone: Row\nRef: ROW\n\nThree rooms in a row.\n%%\n"
    "Ref: HALL\nName: The Test Hall\nStart:\nExits: E→YARD\n\nA bare "
    "hall.\n%%\n"
    "Ref: YARD\nName: The Test Yard\nExits: W→HALL E→GARDEN\n\nA yard.\n%%\n"
    "Ref: GARDEN\nName: The Walled Garden\nExits: W→YARD\n\nA garden.\n%%\n";

// Reads the player's writes until one holds `text`; what it read, or
// nothing on time-out.
std::optional<std::string> awaitWrite(GameClient& c, std::string_view text) {
  std::string seen;
  for (;;) {
    std::optional<std::string> w = c.NextWrite();
    if (!w) return std::nullopt;
    seen += *w;
    if (seen.find(text) != std::string::npos) return seen;
  }
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class HabitsE2ETest : public ::testing::Test {
 protected:
  HabitsE2ETest() : server_(rowWorld()) {}

  static TestServerOptions rowWorld() {
    TestServerOptions options;
    options.zones["row.wrj"] = std::string(kRowZone);
    return options;
  }

  // A new player entered in the game; its first look holds `room`.
  std::unique_ptr<GameClient> enter(const Account& a, bool create,
                                    std::string_view room) {
    auto c = std::make_unique<GameClient>(server_.Port());
    EXPECT_TRUE(c->Greeted()) << c->Error();
    if (create) {
      EXPECT_TRUE(c->Create(a)) << c->Error();
    } else {
      EXPECT_EQ(c->Login(a), GameClient::LoginResult::kOk) << c->Error();
    }
    std::optional<std::string> look = c->Enter();
    EXPECT_TRUE(look.has_value()) << c->Error();
    EXPECT_THAT(look.value_or(""), HasSubstr(room));
    return c;
  }

  TestServer server_;
};

TEST_F(HabitsE2ETest, FollowTellReplyAndComingBackAfterARestart) {
  const Account leader_account = MakeAccount(1, "habit");
  const Account follower_account = MakeAccount(2, "habit");
  const std::string leader = leader_account.name;
  const std::string follower = follower_account.name;
  auto bob = enter(leader_account, true, "The Test Hall");
  auto ann = enter(follower_account, true, "The Test Hall");

  auto started = ann->Command("follow " + leader);
  ASSERT_TRUE(started) << ann->Error();
  EXPECT_THAT(*started, HasSubstr("You start following " + leader + "."));
  EXPECT_TRUE(awaitWrite(*bob, follower + " starts following you."));

  // Two moves: she is brought along each time, and both are told.
  for (std::string_view room : {"The Test Yard", "The Walled Garden"}) {
    auto moved = bob->Command("east");
    ASSERT_TRUE(moved) << bob->Error();
    EXPECT_THAT(*moved, HasSubstr(room));
    EXPECT_THAT(*moved, HasSubstr(follower + " follows you."));
    auto followed = awaitWrite(*ann, room);
    ASSERT_TRUE(followed) << "follower never saw " << room;
    EXPECT_THAT(*followed, HasSubstr("You follow " + leader + " east."));
  }

  // She stops and goes back one room; TELL still finds her, and she
  // replies.
  auto stopped = ann->Command("follow");
  ASSERT_TRUE(stopped) << ann->Error();
  EXPECT_THAT(*stopped, HasSubstr("You stop following " + leader + "."));
  auto back = ann->Command("w");
  ASSERT_TRUE(back) << ann->Error();
  EXPECT_THAT(*back, HasSubstr("The Test Yard"));
  auto told = bob->Command("tell " + follower + " the gate is open");
  ASSERT_TRUE(told) << bob->Error();
  EXPECT_THAT(*told, HasSubstr("You tell " + follower + ": the gate is open"));
  EXPECT_TRUE(awaitWrite(*ann, leader + " tells you: the gate is open"));
  auto replied = ann->Command("r coming");
  ASSERT_TRUE(replied) << ann->Error();
  EXPECT_THAT(*replied, HasSubstr("You tell " + leader + ": coming"));
  EXPECT_TRUE(awaitWrite(*bob, follower + " tells you: coming"));
  // WHERE lists the other player in the zone, and where she is.
  auto where = bob->Command("where");
  ASSERT_TRUE(where) << bob->Error();
  EXPECT_THAT(*where, HasSubstr("Players about Row:\r\n  " + follower +
                                " - The Test Yard"));

  // Both are saved where they stand when the server stops, and enter
  // there again.
  bob.reset();
  ann.reset();
  server_.Restart();
  bob = enter(leader_account, false, "The Walled Garden");
  ann = enter(follower_account, false, "The Test Yard");
}

TEST_F(HabitsE2ETest, AFileNamingAPlaceNoLongerThereStartsAtAStart) {
  const Account a = MakeAccount(3, "habit");
  auto c = enter(a, true, "The Test Hall");
  ASSERT_TRUE(c->Command("e")) << c->Error();
  ASSERT_TRUE(c->Quit()) << c->Error();
  auto created = server_.WaitForLog("New account created: ");
  ASSERT_TRUE(created);
  const std::string file =
      server_.Dir().Join("players/" + TestServer::StemOf(*created) + ".wrj");
  std::string content = readFile(file);
  ASSERT_THAT(content, HasSubstr("ROW:YARD"));
  ASSERT_TRUE(c->Leave()) << c->Error();
  c.reset();

  const size_t at = content.find("ROW:YARD");
  content.replace(at, 8, "ROW:GONE");
  server_.Dir().WriteFile("players/" + TestServer::StemOf(*created) + ".wrj",
                          content);
  server_.Restart();
  enter(a, false, "The Test Hall");
}

TEST(HabitsVoidE2ETest, NothingToComeBackToInTheVoid) {
  // No zone yields a location: the world is The Void, which a file never
  // names as where to come back.
  TestServerOptions options;
  options.zones["empty.wrj"] = "Zone: Nothing\nRef: NOTHING\n%%\n";
  TestServer server(options);
  GameClient c(server.Port());
  const Account a = MakeAccount(4, "habit");
  ASSERT_TRUE(c.Greeted()) << c.Error();
  ASSERT_TRUE(c.Create(a)) << c.Error();
  auto look = c.Enter();
  ASSERT_TRUE(look) << c.Error();
  EXPECT_THAT(*look, HasSubstr("The Void"));
  ASSERT_TRUE(c.Quit()) << c.Error();
  auto saved = server.WaitForLog("Player saved: ");
  ASSERT_TRUE(saved);
  std::string file = readFile(
      server.Dir().Join("players/" + TestServer::StemOf(*saved) + ".wrj"));
  EXPECT_THAT(file, HasSubstr("Name: " + a.name));
  EXPECT_THAT(file, Not(HasSubstr("Location:")));
}

}  // namespace
}  // namespace tarnway::e2e
