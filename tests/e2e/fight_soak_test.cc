// A soak of fights on the real server: 200 players in a world of 200 pits,
// a beast in each that strikes back (every tenth one attacks whoever comes
// in), fight at once for TARNWAY_FIGHT_SOAK_SECONDS (default 60), a
// command every 50 to 250 ms each: they kill, flee, walk between the pits,
// size the beasts up, take what the corpses hold and look around, LOOK's
// time being measured. Afterwards no
// fight is left running and the world holds as many Things as before the
// first player came (/metrics), and the log shows no failure.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/game_client.h"
#include "e2e/support/tcp_client.h"
#include "e2e/support/test_server.h"

namespace tarnway::e2e {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPlayers = 200;
constexpr int kPits = 200;

// 20 s unless TARNWAY_FIGHT_SOAK_SECONDS says otherwise: the whole suite
// runs beside it, on two cores in CI.
std::chrono::seconds soakDuration() {
  int seconds = 20;
  if (const char* env = ::getenv("TARNWAY_FIGHT_SOAK_SECONDS")) {
    std::string_view text(env);
    int value = 0;
    auto [end, ec] =
        std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec == std::errc() && end == text.data() + text.size() && value > 0)
      seconds = value;
  }
  return std::chrono::seconds(seconds);
}

// A row of pits, each a start location with a beast that comes back three
// seconds after it is killed and whose corpse rots as soon.
std::string pitsZone() {
  std::ostringstream z;
  z << "Zone: The Pits\nRef: PITS\n%%\n";
  for (int i = 0; i < kPits; ++i) {
    z << "Ref: PIT" << i << "\nName: Pit " << i << "\nStart:\nExits:";
    if (i > 0) z << " W→PIT" << i - 1;
    if (i + 1 < kPits) z << " E→PIT" << i + 1;
    z << "\n\nA sandy pit.\n%%\n";
  }
  for (int i = 0; i < kPits; ++i) {
    z << "Ref: BEAST" << i << "\nName: a training beast\nAliases: BEAST\n"
      << "Health: CURRENT→12 MAXIMUM→12\n"
      << "Combat: DAMAGE→0-1 ROUND→3s CORPSE→3s"
      << (i % 10 == 0 ? " AGGRESSIVE→TRUE" : "") << "\n"
      << "Blows: butts\nReset: AFTER→3s\nLocation: PIT" << i
      << "\n\nA patient beast of straw and leather.\n%%\n";
  }
  return z.str();
}

// The samples of /metrics, name with labels to value.
std::map<std::string, double> metrics(uint16_t web_port) {
  TcpClient c(web_port);
  c.SendRaw(
      "GET /metrics HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
  std::map<std::string, double> out;
  auto page = c.ReadUntilClosed();
  if (!page) return out;
  std::istringstream in(
      page->substr(std::min(page->size(), page->find("\r\n\r\n") + 4)));
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    auto space = line.rfind(' ');
    if (space == std::string::npos) continue;
    out[line.substr(0, space)] = std::stod(line.substr(space + 1));
  }
  return out;
}

// The figure once it reads `value`, or its last reading after `wait`.
double metricOnce(uint16_t web_port, const std::string& name, double value,
                  std::chrono::seconds wait) {
  const auto give_up = Clock::now() + wait;
  double last = -1;
  while (Clock::now() < give_up) {
    last = metrics(web_port)[name];
    if (last == value) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  return last;
}

class Fighter {
 public:
  Fighter(int n, uint16_t port)
      : account_(MakeAccount(n, "fight")), port_(port), rng_(n) {}

  const std::string& Failure() const { return failure_; }
  const std::vector<std::chrono::nanoseconds>& Looks() const { return looks_; }
  int Commands() const { return commands_; }
  int Deaths() const { return deaths_; }

  void Run(Clock::time_point end) {
    client_ = std::make_unique<GameClient>(port_);
    if (!check(client_->Greeted() && client_->Create(account_), "create") ||
        !check(client_->Enter().has_value(), "enter"))
      return;
    while (Clock::now() < end && failure_.empty()) play();
    if (failure_.empty()) check(client_->Quit() && client_->Leave(), "leave");
  }

 private:
  bool check(bool ok, std::string_view what) {
    if (!ok && failure_.empty())
      failure_ = account_.name + " " + std::string(what) + ": " +
                 Unix(client_->Error());
    return ok;
  }

  void play() {
    // A quick typist's pace, so that fights last some rounds.
    std::this_thread::sleep_for(std::chrono::milliseconds(
        std::uniform_int_distribution<int>(50, 250)(rng_)));
    int r = std::uniform_int_distribution<int>(0, 99)(rng_);
    const char* line = r < 40   ? "KILL BEAST"
                       : r < 80 ? "LOOK"
                       : r < 85 ? "FLEE"
                       : r < 88 ? "E"
                       : r < 91 ? "W"
                       : r < 96 ? "CONSIDER BEAST"
                                : "TAKE ALL FROM CORPSE";
    const auto start = Clock::now();
    auto answer = client_->Command(line);
    if (!check(answer.has_value(), line)) return;
    ++commands_;
    // A player killed is at "[Press Enter for Main Menu]": back in.
    if (answer->find("Select an option") != std::string::npos ||
        answer->find("Main Menu") != std::string::npos) {
      ++deaths_;
      check(client_->Enter().has_value(), "enter again");
      return;
    }
    if (std::string_view(line) == "LOOK") {
      // A round's own prompt can come between the LOOK and its answer, and
      // reads like an answer of nothing: the answer is the next write that
      // holds the place.
      for (int n = 0; answer && answer->find("Pit ") == std::string::npos;
           ++n) {
        if (answer->find("Main Menu") != std::string::npos) {
          ++deaths_;  // killed by the round that came first
          check(client_->Enter().has_value(), "enter again");
          return;
        }
        if (n == 20) {
          failure_ = account_.name + " LOOK: " + Unix(*answer);
          return;
        }
        answer = client_->NextWrite();
      }
      if (!check(answer.has_value(), "LOOK's answer")) return;
      looks_.push_back(Clock::now() - start);
    }
  }

  Account account_;
  uint16_t port_;
  std::mt19937 rng_;
  std::unique_ptr<GameClient> client_;
  std::string failure_;
  std::vector<std::chrono::nanoseconds> looks_;
  int commands_ = 0;
  int deaths_ = 0;
};

double percentileMs(std::vector<std::chrono::nanoseconds> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t at = std::min(v.size() - 1, static_cast<size_t>(p * v.size()));
  return std::chrono::duration<double, std::milli>(v[at]).count();
}

TEST(FightSoakTest, ManyFightsLeaveNoFightRunningAndNoThingBehind) {
  const uint16_t web_port = FreePort();
  TestServerOptions options;
  options.zones = {{"pits.wrj", pitsZone()}};
  options.settings = {"Web.Port: " + std::to_string(web_port)};
  TestServer server(options);
  ASSERT_TRUE(server.WaitForLog(
      "Web client at http://127.0.0.1:" + std::to_string(web_port) + "/"));
  const double things_before = metrics(web_port)["tarnway_things"];
  ASSERT_GE(things_before, 2 * kPits);

  std::vector<std::unique_ptr<Fighter>> fighters;
  for (int n = 0; n < kPlayers; ++n)
    fighters.push_back(std::make_unique<Fighter>(n, server.Port()));
  const auto duration = soakDuration();
  const auto end = Clock::now() + duration;
  std::atomic<double> most_fights{0};
  std::atomic<bool> done{false};
  std::thread watcher([&] {
    while (!done) {
      double f = metrics(web_port)["tarnway_fights"];
      if (f > most_fights) most_fights = f;
      std::this_thread::sleep_for(std::chrono::seconds(1));
    }
  });
  std::vector<std::thread> threads;
  for (auto& f : fighters) threads.emplace_back([&f, end] { f->Run(end); });
  for (auto& t : threads) t.join();
  done = true;
  watcher.join();

  int failures = 0, commands = 0, deaths = 0;
  std::vector<std::chrono::nanoseconds> looks;
  for (const auto& f : fighters) {
    commands += f->Commands();
    deaths += f->Deaths();
    looks.insert(looks.end(), f->Looks().begin(), f->Looks().end());
    if (!f->Failure().empty() && ++failures <= 5) ADD_FAILURE() << f->Failure();
  }
  EXPECT_EQ(failures, 0);
  EXPECT_GT(most_fights, 0);
  std::printf(
      "fight soak: %d players, %d beasts, %llds: %d commands, %d deaths, "
      "up to %.0f fighting at once; LOOK x%zu p50 %.2f ms p99 %.2f ms\n",
      kPlayers, kPits, static_cast<long long>(duration.count()), commands,
      deaths, most_fights.load(), looks.size(), percentileMs(looks, 0.50),
      percentileMs(looks, 0.99));

  // Every side gone: the fights with it within a round, the corpses and
  // the players' Things within the corpses' time and the beasts' resets.
  EXPECT_EQ(metricOnce(web_port, "tarnway_fights", 0, std::chrono::seconds(10)),
            0);
  EXPECT_EQ(metricOnce(web_port, "tarnway_players{state=\"game\"}", 0,
                       std::chrono::seconds(10)),
            0);
  EXPECT_EQ(metricOnce(web_port, "tarnway_things", things_before,
                       std::chrono::seconds(20)),
            things_before);
  ASSERT_TRUE(server.Proc().Running());
  for (const auto& m : server.LogMessages()) {
    for (std::string_view word : {"PANICKED", "xception", "orrupt", "Oops"})
      EXPECT_EQ(m.find(word), std::string::npos) << m;
  }
}

}  // namespace
}  // namespace tarnway::e2e
