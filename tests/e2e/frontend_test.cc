// The dialogue of the front end over TCP against the real server: account
// creation with every refusal, login with every refusal, the account guard,
// playing, quitting, a dropped connection and a full server.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "e2e/support/dialogue.h"
#include "e2e/support/tcp_client.h"
#include "e2e/support/test_server.h"

namespace tarnway::e2e {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class FrontendE2ETest : public ::testing::Test {
 protected:
  // A connection at the account ID prompt.
  std::unique_ptr<TcpClient> Greeted() { return e2e::Greeted(server_); }

  // Creates an account on a new connection and closes it from the menu;
  // returns the account's stem.
  std::string CreateAccount(std::string_view id, std::string_view password,
                            std::string_view name) {
    return e2e::CreateAccount(server_, id, password, name);
  }

  // A new connection logged in, in the menu.
  std::unique_ptr<TcpClient> LogIn(std::string_view id,
                                   std::string_view password,
                                   std::string_view name) {
    auto c = Greeted();
    EXPECT_TRUE(Say(*c, id, kPasswordAsk));
    EXPECT_TRUE(Say(*c, password, "Welcome back " + std::string(name) + "!"));
    EXPECT_TRUE(Await(*c, kMenuAsk));
    return c;
  }

  TestServer server_;
};

TEST_F(FrontendE2ETest, GreetingThenAccountPromptInOneDelivery) {
  auto c = server_.Connect();
  auto got = c->ReadUntil(kAccountAsk);
  ASSERT_TRUE(got.has_value()) << c->Pending();
  EXPECT_EQ(*got,
            "\x1b[0mWelcome to the test server.\r\nEnter your account ID or "
            "just press enter to create a new account, enter QUIT to\r\nleave "
            "the server:\r\n\x1b[35m>");
}

TEST_F(FrontendE2ETest, AccountCreationWithEveryRefusalThenPlay) {
  auto c = Greeted();
  // Cancelling at each of the first four steps.
  ASSERT_TRUE(Say(*c, "", kNewAccountAsk));
  ASSERT_TRUE(Say(*c, "", "Account creation cancelled."));
  ASSERT_TRUE(Await(*c, kAccountAsk));
  ASSERT_TRUE(Say(*c, "", kNewAccountAsk));
  ASSERT_TRUE(Say(*c, "play-account", kNewPasswordAsk));
  ASSERT_TRUE(Say(*c, "", "Account creation cancelled."));
  ASSERT_TRUE(Say(*c, "", kNewAccountAsk));
  ASSERT_TRUE(Say(*c, "play-account", kNewPasswordAsk));
  ASSERT_TRUE(Say(*c, "play-password", kConfirmAsk));
  ASSERT_TRUE(Say(*c, "", "Account creation cancelled."));
  ASSERT_TRUE(Say(*c, "", kNewAccountAsk));
  ASSERT_TRUE(Say(*c, "play-account", kNewPasswordAsk));
  ASSERT_TRUE(Say(*c, "play-password", kConfirmAsk));
  ASSERT_TRUE(Say(*c, "play-password", kNameAsk));
  ASSERT_TRUE(Say(*c, "", "Account creation cancelled."));

  // Each refusal, then the step again.
  ASSERT_TRUE(Say(*c, "", kNewAccountAsk));
  ASSERT_TRUE(Say(*c, "123456789",
                  "Account ID is too short. Needs to be 10 characters or "
                  "longer."));
  ASSERT_TRUE(Await(*c, kNewAccountAsk));
  ASSERT_TRUE(Say(*c, "play-account", kNewPasswordAsk));
  ASSERT_TRUE(Say(*c, "short",
                  "Password is too short. Needs to be 10 characters or "
                  "longer."));
  ASSERT_TRUE(Await(*c, kNewPasswordAsk));
  ASSERT_TRUE(Say(*c, "play-password", kConfirmAsk));
  ASSERT_TRUE(
      Say(*c, "play-passwort", "Passwords do not match, please try again."));
  ASSERT_TRUE(Await(*c, kNewPasswordAsk));
  ASSERT_TRUE(Say(*c, "play-password", kConfirmAsk));
  ASSERT_TRUE(Say(*c, "play-password", kNameAsk));
  ASSERT_TRUE(Say(*c, "Al", "The name 'Al' is too short."));
  ASSERT_TRUE(Await(*c, kNameAsk));
  ASSERT_TRUE(Say(*c, "R2D2", "A character's name must only contain"));
  ASSERT_TRUE(Await(*c, kNameAsk));
  ASSERT_TRUE(Say(*c, "Pip", "Would you like Pip " + std::string(kGenderAsk)));
  ASSERT_TRUE(Say(*c, "fem", "Please specify male or female."));
  ASSERT_TRUE(Await(*c, kGenderAsk));
  ASSERT_TRUE(Say(*c, "m", "You have been saved."));
  ASSERT_TRUE(Await(*c, "Welcome Pip!"));
  ASSERT_TRUE(Await(*c, kMenuAsk));

  // The file is there right after creation.
  auto created = server_.WaitForLog("New account created: ");
  ASSERT_TRUE(created.has_value());
  const std::string stem = TestServer::StemOf(*created);
  EXPECT_EQ(stem.size(), 32u);
  EXPECT_TRUE(server_.PlayerFileExists(stem));

  // The menu, then the game.
  ASSERT_TRUE(Say(*c, "7", "Invalid option selected."));
  ASSERT_TRUE(Say(*c, "1", "The Test Hall"));
  ASSERT_TRUE(Say(*c, "look", "A bare hall, built for testing."));
  ASSERT_TRUE(Await(*c, "a smooth pebble"));
  ASSERT_TRUE(Say(*c, "east", "The Test Yard"));
  ASSERT_TRUE(Say(*c, "quit", "You have been saved."));
  ASSERT_TRUE(Await(*c, "You leave this world behind."));
  ASSERT_TRUE(Await(*c, kMenuAsk));
  // Entering again comes back where the character left.
  ASSERT_TRUE(Say(*c, "1", "The Test Yard"));
  ASSERT_TRUE(Say(*c, "quit", "You leave this world behind."));
  ASSERT_TRUE(Say(*c, "0", kBye));
  EXPECT_TRUE(c->ReadUntilClosed().has_value());

  // And the account logs in again, still in the yard it quit in.
  auto again = LogIn("play-account", "play-password", "Pip");
  ASSERT_TRUE(Say(*again, "1", "The Test Yard"));
}

TEST_F(FrontendE2ETest, LoginRefusals) {
  const std::string stem =
      CreateAccount("login-account", "login-password", "Lia");
  auto c = Greeted();
  ASSERT_TRUE(Say(*c, "login-account", kPasswordAsk));
  ASSERT_TRUE(Say(*c, "", "Login cancelled."));
  ASSERT_TRUE(Await(*c, kAccountAsk));
  ASSERT_TRUE(Say(*c, "login-account", kPasswordAsk));
  ASSERT_TRUE(
      Say(*c, "login-passwort", "Account ID or password is incorrect."));
  ASSERT_TRUE(Await(*c, kAccountAsk));
  ASSERT_TRUE(Say(*c, "LOGIN-ACCOUNT", kPasswordAsk));
  ASSERT_TRUE(
      Say(*c, "login-password", "Account ID or password is incorrect."));
  ASSERT_TRUE(Await(*c, kAccountAsk));
  // Two wrong so far: the third would close this connection.
  c = Greeted();
  ASSERT_TRUE(Say(*c, "no-such-account", kPasswordAsk));
  ASSERT_TRUE(
      Say(*c, "login-password", "Account ID or password is incorrect."));
  ASSERT_TRUE(Await(*c, kAccountAsk));
  EXPECT_TRUE(server_.WaitForLog("Password invalid for: " + stem + ".wrj"));
  EXPECT_TRUE(server_.WaitForLog("Error opening account: ", 2));

  // A file damaged down to its account record.
  server_.Dir().WriteFile("players/" + stem + ".wrj",
                          "Account: " + stem + "\n%%\n");
  ASSERT_TRUE(Say(*c, "login-account", kPasswordAsk));
  ASSERT_TRUE(Say(*c, "login-password",
                  "Sorry, there is a problem with your account, please"));
  ASSERT_TRUE(Await(*c, kAccountAsk));
  EXPECT_TRUE(server_.WaitForLog("Account file corrupted: " + stem + ".wrj"));
}

TEST_F(FrontendE2ETest, TheThirdWrongPasswordClosesTheConnection) {
  CreateAccount("limit-account", "limit-password", "Lim");
  auto c = Greeted();
  for (int i = 1; i <= 2; ++i) {
    ASSERT_TRUE(Say(*c, "limit-account", kPasswordAsk));
    ASSERT_TRUE(
        Say(*c, "wrong-password", "Account ID or password is incorrect."));
    ASSERT_TRUE(Await(*c, kAccountAsk)) << i;
  }
  ASSERT_TRUE(Say(*c, "limit-account", kPasswordAsk));
  ASSERT_TRUE(c->SendLine("wrong-password"));
  std::optional<std::string> rest = c->ReadUntilClosed();
  ASSERT_TRUE(rest.has_value());
  EXPECT_THAT(*rest, HasSubstr("Too many failed logins. Goodbye."));
  EXPECT_THAT(*rest, HasSubstr(kBye));
  EXPECT_TRUE(server_.WaitForLog("Too many failed logins, closing"));
  // The right password still works on a new connection.
  auto again = LogIn("limit-account", "limit-password", "Lim");
  ASSERT_TRUE(Say(*again, "1", "The Test Hall"));
}

TEST_F(FrontendE2ETest, ASecondLoginTakesTheCharacterOver) {
  const std::string stem =
      CreateAccount("twice-account", "twice-password", "Tia");
  auto first = LogIn("twice-account", "twice-password", "Tia");
  ASSERT_TRUE(Say(*first, "1", "The Test Hall"));
  ASSERT_TRUE(Say(*first, "get pebble", "You get the smooth pebble."));
  ASSERT_TRUE(Say(*first, "e", "The Test Yard"));

  auto second = Greeted();
  ASSERT_TRUE(Say(*second, "twice-account", kPasswordAsk));
  ASSERT_TRUE(Say(*second, "twice-password", "Welcome back Tia!"));
  // Straight back in the game, where the character stood, with what it
  // carried.
  ASSERT_TRUE(Await(*second, "The Test Yard"));
  ASSERT_TRUE(Say(*second, "i", "a smooth pebble"));
  EXPECT_TRUE(server_.WaitForLog("Account taken over: " + stem + ".wrj"));

  // The first is told and closed.
  ASSERT_TRUE(Await(*first, "Your account has been logged in"));
  std::optional<std::string> rest = first->ReadUntilClosed();
  ASSERT_TRUE(rest.has_value()) << first->Pending();
  EXPECT_THAT(*rest, HasSubstr(kBye));

  // Nobody left the world: the second plays on and quits normally.
  ASSERT_TRUE(Say(*second, "w", "The Test Hall"));
  ASSERT_TRUE(Say(*second, "quit", kMenuAsk));
  ASSERT_TRUE(Say(*second, "0", kBye));
  ASSERT_TRUE(second->ReadUntilClosed().has_value());
  auto again = LogIn("twice-account", "twice-password", "Tia");
  ASSERT_TRUE(Say(*again, "1", "The Test Hall"));
  ASSERT_TRUE(Say(*again, "i", "a smooth pebble"));
}

TEST_F(FrontendE2ETest, ATakeOverFromTheMenuLeadsToTheMenu) {
  CreateAccount("menu-twice-account", "menu-twice-password", "Mia");
  auto first = LogIn("menu-twice-account", "menu-twice-password", "Mia");
  auto second = LogIn("menu-twice-account", "menu-twice-password", "Mia");
  ASSERT_TRUE(Await(*first, "Your account has been logged in"));
  ASSERT_TRUE(first->ReadUntilClosed().has_value());
  ASSERT_TRUE(Say(*second, "1", "The Test Hall"));
}

TEST_F(FrontendE2ETest, QuitAtTheAccountPromptSaysGoodbye) {
  for (const char* quit : {"quit", " QUIT "}) {
    auto c = Greeted();
    ASSERT_TRUE(c->SendLine(quit));
    auto rest = c->ReadUntilClosed();
    ASSERT_TRUE(rest.has_value()) << c->Pending();
    EXPECT_EQ(*rest, "\x1b[33m\r\nBye bye...\r\n\r\n\x1b[0m");
  }
  EXPECT_TRUE(server_.WaitForLog("frontend closed", 2));
}

TEST_F(FrontendE2ETest, AConnectionDroppedInTheGameIsSavedAndFreed) {
  const std::string stem =
      CreateAccount("drop-account", "drop-password", "Dee");
  {
    auto c = LogIn("drop-account", "drop-password", "Dee");
    ASSERT_TRUE(Say(*c, "1", "The Test Hall"));
    c->Close();
  }
  // The second "Player saved" (the first was the creation) is the QUIT the
  // closing ran.
  EXPECT_TRUE(server_.WaitForLog("Player saved: " + stem + ".wrj", 2));
  EXPECT_TRUE(
      server_.WaitForLog("connection error: connection dropped by remote "
                         "client"));
  auto again = LogIn("drop-account", "drop-password", "Dee");
  ASSERT_TRUE(Say(*again, "1", "The Test Hall"));
  // The dropped character left the world: nobody else is in it.
  ASSERT_TRUE(Say(*again, "who", "You are all alone in this world."));
}

TEST_F(FrontendE2ETest, ALoginRightAfterADropGetsWhatTheDroppedOneSaved) {
  const std::string stem =
      CreateAccount("keep-account", "keep-password", "Kai");
  CreateAccount("watch-account", "watch-password", "Wyn");
  auto watcher = LogIn("watch-account", "watch-password", "Wyn");
  ASSERT_TRUE(Say(*watcher, "1", "The Test Hall"));
  std::string conn;  // the dropped connection's log prefix
  {
    auto c = LogIn("keep-account", "keep-password", "Kai");
    auto login = server_.WaitForLog("Account login: " + stem + ".wrj");
    ASSERT_TRUE(login.has_value());
    conn = login->substr(0, login->find(']') + 1);
    ASSERT_TRUE(Say(*c, "1", "The Test Hall"));
    ASSERT_TRUE(Say(*c, "get pebble", "You get the smooth pebble."));
    c->Close();
  }
  // Once the server has seen the drop (the others see Kai go), at once on
  // another connection: refused while the dropped one still holds the
  // account, then in, with the pebble its closing saved.
  ASSERT_TRUE(Await(*watcher, "Kai leaves the world."));
  auto again = Greeted();
  bool in = false;
  for (int tries = 0; !in && tries < 200; ++tries) {
    ASSERT_TRUE(Say(*again, "keep-account", "cancel:\r\n\x1b[35m>"));
    ASSERT_TRUE(again->SendLine("keep-password"));
    auto answer = again->ReadUntil("\x1b[35m>");
    ASSERT_TRUE(answer.has_value()) << again->Pending();
    in = answer->find("Welcome back Kai!") != std::string::npos;
    if (!in) {
      ASSERT_THAT(*answer, HasSubstr("Account is already logged in."));
    }
  }
  ASSERT_TRUE(in);
  ASSERT_TRUE(Say(*again, "1", "The Test Hall"));
  ASSERT_TRUE(Say(*again, "i", "a smooth pebble"));

  // The closing logged the save before the connection's end.
  ASSERT_TRUE(server_.WaitForLog(conn + " connection closed"));
  const std::vector<std::string> log = server_.LogMessages();
  auto find = [&](auto from, const std::string& text) {
    return std::find_if(from, log.end(), [&](const std::string& m) {
      return m.find(text) != std::string::npos;
    });
  };
  // The first save was the creation's; the closing's comes after the login.
  auto login = find(log.begin(), conn + " Account login: ");
  auto saved = find(login, "Player saved: " + stem + ".wrj");
  auto closed = find(login, conn + " connection closed");
  ASSERT_NE(closed, log.end());
  std::string all;
  for (auto m = login; m != log.end(); ++m) all += *m + "\n";
  EXPECT_LT(saved, closed) << all;
}

TEST(FrontendE2EFullTest, TheConnectionBeyondMaxPlayersIsTurnedAway) {
  TestServerOptions options;
  options.settings = {"Server.MaxPlayers: 1"};
  TestServer server(options);
  auto first = server.Connect();
  ASSERT_TRUE(Await(*first, kAccountAsk));

  auto second = server.Connect();
  auto all = second->ReadUntilClosed();
  ASSERT_TRUE(all.has_value()) << second->Pending();
  EXPECT_THAT(*all,
              HasSubstr("Server too busy. Please come back in a short while."));
  EXPECT_THAT(*all, HasSubstr("Bye bye..."));
  EXPECT_THAT(*all, Not(HasSubstr("account ID")));
  EXPECT_TRUE(server.WaitForLog("connection error: Server Full"));

  // The refused connection gave back no slot: the first still holds it.
  ASSERT_TRUE(Say(*first, "", kNewAccountAsk));
  auto third = server.Connect();
  ASSERT_TRUE(third->ReadUntilClosed().has_value());
  // Once the first leaves, there is room again.
  ASSERT_TRUE(Say(*first, "", "Account creation cancelled."));
  ASSERT_TRUE(Say(*first, "quit", kBye));
  ASSERT_TRUE(first->ReadUntilClosed().has_value());
  // The slot is given back just after the closing is logged, so a
  // connection right then may still be turned away.
  bool greeted = false;
  for (int tries = 0; tries < 100 && !greeted; ++tries) {
    auto fourth = server.Connect();
    greeted = fourth->ReadUntil(kAccountAsk).has_value();
    if (!greeted && !fourth->PeerClosed()) break;  // neither answer came
    if (!greeted) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(greeted);
}

}  // namespace
}  // namespace tarnway::e2e
