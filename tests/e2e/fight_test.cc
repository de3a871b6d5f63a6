// Fights on the real server: a character killed by a creature goes to the
// menu, and its file does not bring it back beside what killed it: logging
// in anew, it enters at a start location.
#include <gtest/gtest.h>

#include <string>

#include "e2e/game_client.h"
#include "e2e/support/test_server.h"

namespace tarnway::e2e {
namespace {

// The hall where players start, and east of it a yard where a creature
// that cannot be beaten kills whoever comes in.
constexpr const char* kDeadlyZone = R"(Zone: Deadly
Ref: DEADLY
%%
Ref: HALL
Name: The Safe Hall
Start:
Exits: E→YARD

A quiet hall.
%%
Ref: YARD
Name: The Deadly Yard
Exits: W→HALL

A yard you should not enter.
%%
Ref: TROLL
Name: a troll
Aliases: TROLL
Health: CURRENT→500 MAXIMUM→500
Combat: DAMAGE→50 ROUND→1s AGGRESSIVE→TRUE
Location: YARD

A troll, waiting.
%%
)";

TEST(FightE2ETest, TheDeadEnterAgainAtAStartLocation) {
  TestServerOptions options;
  options.zones = {{"deadly.wrj", kDeadlyZone}};
  TestServer server(options);
  const Account account = MakeAccount(1, "dead");
  {
    GameClient client(server.Port());
    ASSERT_TRUE(client.Greeted() && client.Create(account)) << client.Error();
    ASSERT_TRUE(client.Enter().has_value()) << client.Error();
    auto yard = client.Command("e");
    ASSERT_TRUE(yard.has_value()) << client.Error();
    EXPECT_NE(yard->find("The troll attacks you!"), std::string::npos);
    ASSERT_TRUE(client.Tcp().ReadUntil("[Press Enter for Main Menu]"))
        << client.Tcp().Pending();
    ASSERT_TRUE(client.Tcp().SendLine(""));
    ASSERT_TRUE(client.Tcp().ReadUntil("option:"));
    ASSERT_TRUE(client.Leave()) << client.Error();
  }
  GameClient again(server.Port());
  ASSERT_TRUE(again.Greeted()) << again.Error();
  ASSERT_EQ(again.Login(account), GameClient::LoginResult::kOk)
      << again.Error();
  auto look = again.Enter();
  ASSERT_TRUE(look.has_value()) << again.Error();
  EXPECT_NE(look->find("The Safe Hall"), std::string::npos) << *look;
}

}  // namespace
}  // namespace tarnway::e2e
