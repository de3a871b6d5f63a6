// Orderly shutdown of the real server: SIGTERM tells everyone connected
// (in the game, in the menu, at login), saves the player in the game with
// what they picked up since their last SAVE, closes every connection and
// exits 0 with a last log line; a signal in the middle of many saves
// (autosave and SAVE typed at once) leaves every player file whole.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/support/dialogue.h"
#include "e2e/support/test_server.h"
#include "recordjar/recordjar.h"

namespace tarnway::e2e {
namespace {

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::HasSubstr;

constexpr std::string_view kNotice = "The server is shutting down now.";

std::string fileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// A connection of the account, logged in and at the menu.
std::unique_ptr<TcpClient> logIn(TestServer& server, std::string_view id,
                                 std::string_view password,
                                 std::string_view name) {
  auto c = Greeted(server);
  EXPECT_TRUE(Say(*c, id, kPasswordAsk));
  EXPECT_TRUE(Say(*c, password, "Welcome back " + std::string(name) + "!"));
  EXPECT_TRUE(Await(*c, kMenuAsk));
  return c;
}

TEST(ShutdownTest, SigtermTellsSavesClosesAndExitsZero) {
  // Autosave off: only the shutdown can have saved the pebble.
  TestServer server({.settings = {"Server.AutoSave: 0s"}});
  const std::string stem =
      CreateAccount(server, "shut-account-1", "shut-password-1", "Pip");
  CreateAccount(server, "shut-account-2", "shut-password-2", "Quin");
  const fs::path file =
      fs::path(server.Dir().Join("players")) / (stem + ".wrj");
  ASSERT_THAT(fileText(file), ::testing::Not(HasSubstr("a smooth pebble")));

  auto player = logIn(server, "shut-account-1", "shut-password-1", "Pip");
  ASSERT_TRUE(Say(*player, "1", "The Test Hall"));
  ASSERT_TRUE(Say(*player, "get pebble", "You get the smooth pebble."));
  auto in_menu = logIn(server, "shut-account-2", "shut-password-2", "Quin");
  auto at_login = Greeted(server);

  auto saves = [&] {
    const std::vector<std::string> log = server.LogMessages();
    return std::count(log.begin(), log.end(), "Player saved: " + stem + ".wrj");
  };
  const auto saves_before = saves();
  server.Proc().Signal(SIGTERM);
  ASSERT_TRUE(server.Proc().Wait(std::chrono::seconds(15)));
  EXPECT_EQ(server.Proc().ExitCode(), 0);
  // Pip's file was written once, by the quit the closing made.
  EXPECT_EQ(saves() - saves_before, 1);

  // Everyone was told, then closed.
  for (TcpClient* c : {player.get(), in_menu.get(), at_login.get()}) {
    std::optional<std::string> rest = c->ReadUntilClosed();
    ASSERT_TRUE(rest.has_value());
    EXPECT_THAT(*rest, HasSubstr(kNotice));
  }
  // The pebble is in the file, though Pip never typed SAVE.
  EXPECT_THAT(fileText(file), HasSubstr("a smooth pebble"));

  std::vector<std::string> log = server.LogMessages();
  EXPECT_THAT(log, Contains("Received SIGTERM, shutting down."));
  EXPECT_THAT(log, Contains("Saved 1 of 1 players in the game."));
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), "Shutdown complete.");
}

TEST(ShutdownTest, SigintDoesTheSame) {
  TestServer server;
  server.Proc().Signal(SIGINT);
  ASSERT_TRUE(server.Proc().Wait(std::chrono::seconds(15)));
  EXPECT_EQ(server.Proc().ExitCode(), 0);
  EXPECT_THAT(server.LogMessages(),
              Contains("Received SIGINT, shutting down."));
}

// Every player file in the directory reads back whole: an account record
// and a character with its name. Nothing else is there but files a killed
// save left, which the next start removes.
void expectWholeFiles(const fs::path& players, size_t expected) {
  size_t whole = 0;
  for (const auto& entry : fs::directory_iterator(players)) {
    SCOPED_TRACE(entry.path().filename().string());
    if (entry.path().extension() == ".tmp") continue;
    ASSERT_EQ(entry.path().extension(), ".wrj");
    std::ifstream in(entry.path(), std::ios::binary);
    recordjar::Jar jar = recordjar::Read(in, "description");
    ASSERT_GE(jar.size(), 2u);
    EXPECT_TRUE(jar[0].contains("ACCOUNT"));
    EXPECT_TRUE(jar[0].contains("PASSWORD"));
    EXPECT_TRUE(jar[1].contains("NAME"));
    ++whole;
  }
  EXPECT_EQ(whole, expected);
}

TEST(ShutdownTest, ASignalInTheMiddleOfManySavesLeavesEveryFileWhole) {
  // The orderly way, and a second signal that ends the process at once.
  for (int signals : {1, 2}) {
    SCOPED_TRACE(signals);
    TestServer server({.settings = {"Server.AutoSave: 1s"}});
    constexpr int kPlayers = 5;
    std::vector<std::unique_ptr<TcpClient>> clients;
    for (int i = 0; i < kPlayers; ++i) {
      const std::string n = std::to_string(i);
      CreateAccount(server, "many-account-" + n, "many-password-" + n,
                    "Pip" + std::string(1, static_cast<char>('a' + i)));
    }
    for (int i = 0; i < kPlayers; ++i) {
      const std::string n = std::to_string(i);
      clients.push_back(
          logIn(server, "many-account-" + n, "many-password-" + n,
                "Pip" + std::string(1, static_cast<char>('a' + i))));
      ASSERT_TRUE(Say(*clients.back(), "1", "The Test Hall"));
    }
    // Saves typed on top of the autosave's, until well under way.
    for (int round = 0; round < 3; ++round) {
      for (auto& c : clients) ASSERT_TRUE(c->SendLine("save"));
    }
    ASSERT_TRUE(server.WaitForLog("Player saved: ", 2 * kPlayers).has_value());
    for (auto& c : clients) ASSERT_TRUE(c->SendLine("save"));
    for (int s = 0; s < signals; ++s) server.Proc().Signal(SIGTERM);
    ASSERT_TRUE(server.Proc().Wait(std::chrono::seconds(15)));
    ASSERT_TRUE(server.Proc().ExitCode().has_value());
    if (signals == 1) {
      EXPECT_EQ(server.Proc().ExitCode(), 0);
    }
    expectWholeFiles(server.Dir().Join("players"), kPlayers);
  }
}

}  // namespace
}  // namespace tarnway::e2e
