// A bounded soak of the whole server in the bundled world: 200 players at
// once create accounts, enter the game and play a random mix of commands for
// TARNWAY_SOAK_SECONDS (default 20): looking, moving, talking, getting and
// dropping, inventory, examining, saving, quitting and coming back, and
// dropping the connection to log in again. Afterwards the server still
// runs, its log shows no failure beyond connections closing, and every
// player file reads back with its account record and character.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/game_client.h"
#include "e2e/support/test_server.h"
#include "recordjar/recordjar.h"

namespace tarnway::e2e {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kPlayers = 200;
constexpr int kMaxReconnects = 2;  // per player
constexpr int kMaxReentries = 3;   // QUIT and back in, per player

constexpr std::array<std::string_view, 10> kDirections = {
    "N", "S", "E", "W", "NE", "NW", "SE", "SW", "U", "D"};
// Things of the bundled world; where one is not at hand the command fails
// politely, which is part of the mix too.
constexpr std::array<std::string_view, 16> kNouns = {
    "APPLE", "CANDLE", "CLOAK", "SCARF", "ROPE",  "AXE",  "TROUT", "FLOAT",
    "PICK",  "SHARD",  "TOKEN", "RING",  "BOOTS", "SIGN", "BELL",  "BOARD"};

std::chrono::seconds soakDuration() {
  const char* env = ::getenv("TARNWAY_SOAK_SECONDS");
  int seconds = 20;
  if (env != nullptr && *env != '\0') {
    std::string_view text(env);
    int value = 0;
    auto [end, ec] =
        std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec == std::errc() && end == text.data() + text.size() && value > 0) {
      seconds = value;
    }
  }
  return std::chrono::seconds(seconds);
}

std::map<std::string, std::string> bundledZones() {
  std::map<std::string, std::string> zones;
  fs::path dir = fs::path(TARNWAY_SOURCE_DIR) / "data" / "zones";
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().extension() != ".wrj") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    zones[entry.path().filename().string()] = content.str();
  }
  return zones;
}

std::string trimmed(std::string_view s) {
  constexpr std::string_view kSpace = " \t\r\n";
  size_t b = s.find_first_not_of(kSpace);
  if (b == std::string_view::npos) return "";
  return std::string(s.substr(b, s.find_last_not_of(kSpace) - b + 1));
}

// What the server may log about a connection that the soak closes: the
// player leaving, dropping it, or the reset or broken pipe of a drop that
// left output unread or still coming.
bool expectedClose(const std::string& message) {
  for (std::string_view text :
       {"connection dropped by remote client", "frontend closed",
        "connection error: read ???: Connection reset by peer",
        "connection error: write ???: Connection reset by peer",
        "connection error: write ???: Broken pipe"}) {
    if (message.ends_with(text)) return true;
  }
  return false;
}

bool looksLikeFailure(const std::string& message) {
  for (std::string_view word :
       {"PANICKED", "rror", "arning", "ailed", "orrupt", "nvalid", "Oops"}) {
    if (message.find(word) != std::string::npos) return true;
  }
  return false;
}

// One simulated player, run on a thread of its own.
class SoakPlayer {
 public:
  SoakPlayer(int n, uint16_t port, std::atomic<int>& connections)
      : account_(MakeAccount(n, "soak")),
        port_(port),
        connections_(connections),
        rng_(static_cast<uint32_t>(n)),
        leave_cleanly_(n % 2 == 0) {}

  const Account& Acct() const { return account_; }
  const std::string& Failure() const { return failure_; }
  int Commands() const { return commands_; }

  void Run(std::chrono::seconds duration) {
    if (!connect() || !check(client_->Create(account_), "create") || !enter()) {
      return;
    }
    const auto end = Clock::now() + duration;
    while (Clock::now() < end && failure_.empty()) play();
    if (!failure_.empty()) return;
    if (leave_cleanly_) {
      check(client_->Quit() && client_->Leave(), "leave");
    } else {
      client_->Tcp().Close();  // in the game: the server makes it QUIT
    }
  }

 private:
  bool check(bool ok, std::string_view what) {
    if (!ok && failure_.empty()) {
      failure_ =
          account_.name + " " + std::string(what) + ": " + client_->Error();
    }
    return ok;
  }

  bool connect() {
    client_ = std::make_unique<GameClient>(port_);
    connections_.fetch_add(1);
    return check(client_->Greeted(), "greeting");
  }

  bool enter() { return check(client_->Enter().has_value(), "enter"); }

  // Drops the connection in the game and logs in again. The server frees
  // the account once it has seen the drop; a login that comes before takes
  // the character over where it stands.
  void reconnect() {
    client_->Tcp().Close();
    if (!connect()) return;
    const auto give_up = Clock::now() + 30s;
    for (;;) {
      auto result = client_->Login(account_);
      if (result == GameClient::LoginResult::kOk) break;
      // The dropped connection was not yet closed: this one took over.
      if (result == GameClient::LoginResult::kResumed) return;
      if (result == GameClient::LoginResult::kFailed ||
          Clock::now() > give_up) {
        check(false, "login again");
        return;
      }
      std::this_thread::sleep_for(20ms);
    }
    enter();
  }

  void play() {
    int r = std::uniform_int_distribution<int>(0, 999)(rng_);
    if (r < 3 && reconnects_ < kMaxReconnects) {
      ++reconnects_;
      reconnect();
    } else if (r < 6 && reentries_ < kMaxReentries) {
      ++reentries_;
      if (check(client_->Quit(), "quit")) enter();
    } else if (r < 16) {
      command("SAVE", "You have been saved.");
    } else {
      command(nextCommand(), "");
    }
  }

  void command(const std::string& line, std::string_view want) {
    auto answer = client_->Command(line);
    if (!check(answer.has_value(), line)) return;
    ++commands_;
    if (!want.empty() && answer->find(want) == std::string::npos) {
      failure_ = account_.name + " " + line + ": " + Unix(*answer);
    }
    if (line.starts_with("GET ") &&
        answer->find("You get ") != std::string::npos) {
      carried_.push_back(line.substr(4));
    } else if (line.starts_with("DROP ")) {
      std::erase(carried_, line.substr(5));
    }
  }

  std::string nextCommand() {
    auto pick = [this](const auto& list) {
      std::uniform_int_distribution<size_t> d(0, list.size() - 1);
      return std::string(list[d(rng_)]);
    };
    int p = std::uniform_int_distribution<int>(0, 99)(rng_);
    if (p < 20) return "LOOK";
    if (p < 45) return pick(kDirections);
    if (p < 58) return "SAY " + pick(kNouns) + " by the tarn";
    if (p < 70) return "GET " + pick(kNouns);
    if (p < 80)
      return "DROP " + (carried_.empty() ? pick(kNouns) : pick(carried_));
    if (p < 88) return "INVENTORY";
    if (p < 96) return "EXAMINE " + pick(kNouns);
    return "WHO";
  }

  const Account account_;
  const uint16_t port_;
  std::atomic<int>& connections_;
  std::mt19937 rng_;
  const bool leave_cleanly_;
  std::unique_ptr<GameClient> client_;
  std::vector<std::string> carried_;
  std::string failure_;
  int commands_ = 0;
  int reconnects_ = 0;
  int reentries_ = 0;
};

TEST(SoakTest, ManyPlayersAtOnceLeaveAHealthyServerAndSoundFiles) {
  TestServerOptions options;
  options.zones = bundledZones();
  ASSERT_FALSE(options.zones.empty());
  TestServer server(options);

  std::atomic<int> connections{0};
  std::vector<std::unique_ptr<SoakPlayer>> players;
  for (int n = 0; n < kPlayers; ++n) {
    players.push_back(
        std::make_unique<SoakPlayer>(n, server.Port(), connections));
  }
  const auto duration = soakDuration();
  std::vector<std::thread> threads;
  for (auto& p : players) {
    threads.emplace_back([&p, duration] { p->Run(duration); });
  }
  for (auto& t : threads) t.join();

  int failures = 0, commands = 0;
  for (const auto& p : players) {
    commands += p->Commands();
    if (p->Failure().empty()) continue;
    if (++failures <= 5) ADD_FAILURE() << p->Failure();
  }
  EXPECT_EQ(failures, 0);
  EXPECT_GT(commands, kPlayers);
  std::printf("soak: %d players, %d connections, %d commands in %llds\n",
              kPlayers, connections.load(), commands,
              static_cast<long long>(duration.count()));

  // Every connection has been closed by the server once it logs so.
  EXPECT_TRUE(server.WaitForLog("connection closed", connections.load(), 30s))
      << connections.load() << " connections";
  ASSERT_TRUE(server.Proc().Running());

  for (const auto& m : server.LogMessages()) {
    if (expectedClose(m)) continue;
    EXPECT_FALSE(looksLikeFailure(m)) << m;
  }

  // Every player file reads back whole.
  std::set<std::string> names;
  for (const auto& p : players) names.insert(p->Acct().name);
  std::set<std::string> found;
  int files = 0;
  for (const auto& entry :
       fs::directory_iterator(server.Dir().Join("players"))) {
    ++files;
    std::string file = entry.path().filename().string();
    SCOPED_TRACE(file);
    ASSERT_EQ(entry.path().extension(), ".wrj") << "left behind";
    std::ifstream in(entry.path(), std::ios::binary);
    recordjar::Jar jar = recordjar::Read(in, "description");
    ASSERT_GE(jar.size(), 2u);
    const recordjar::Record& account = jar[0];
    EXPECT_EQ(trimmed(account.contains("ACCOUNT") ? account.at("ACCOUNT") : ""),
              entry.path().stem().string());
    EXPECT_TRUE(
        trimmed(account.contains("PASSWORD") ? account.at("PASSWORD") : "")
            .starts_with("$argon2id$"));
    EXPECT_TRUE(account.contains("CREATED"));
    const recordjar::Record& character = jar[1];
    ASSERT_TRUE(character.contains("NAME"));
    found.insert(trimmed(character.at("NAME")));
    ASSERT_TRUE(character.contains("ALIASES"));
    EXPECT_THAT(character.at("ALIASES"), ::testing::HasSubstr("PLAYER"));
  }
  EXPECT_EQ(files, kPlayers);
  EXPECT_EQ(found, names);
}

}  // namespace
}  // namespace tarnway::e2e
