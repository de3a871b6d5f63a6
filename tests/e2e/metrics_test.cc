// /metrics on the real server: the figures move while clients play (players
// in the game and the front end, telnet connections, commands and their
// latency count), and an address outside Web.Metrics gets 403.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/support/dialogue.h"
#include "e2e/support/tcp_client.h"
#include "e2e/support/test_server.h"
#include "testing/poll.h"

namespace tarnway::e2e {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

class MetricsTest : public ::testing::Test {
 protected:
  void start(std::vector<std::string> more = {}) {
    TestServerOptions options;
    options.settings = {"Web.Port: " + std::to_string(web_port_)};
    for (auto& s : more) options.settings.push_back(std::move(s));
    server_ = std::make_unique<TestServer>(options);
    ASSERT_TRUE(server_->WaitForLog(
        "Web client at http://127.0.0.1:" + std::to_string(web_port_) + "/"));
  }

  // The whole answer to GET /metrics on its own connection.
  std::string fetch() {
    TcpClient c(web_port_);
    c.SendRaw(
        "GET /metrics HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: "
        "close\r\n\r\n");
    auto got = c.ReadUntilClosed();
    return got ? *got : "(no answer): " + c.Pending();
  }

  // The samples of the page, name with labels to value.
  std::map<std::string, double> figures() {
    std::string page = fetch();
    EXPECT_THAT(page, StartsWith("HTTP/1.1 200 OK\r\n"));
    EXPECT_THAT(page, HasSubstr("Content-Type: text/plain; version=0.0.4"));
    std::map<std::string, double> out;
    std::istringstream in(page.substr(page.find("\r\n\r\n") + 4));
    std::string line;
    while (std::getline(in, line)) {
      if (line.empty() || line[0] == '#') continue;
      auto space = line.rfind(' ');
      out[line.substr(0, space)] = std::stod(line.substr(space + 1));
    }
    return out;
  }

  // The figures once `name` reads `value` (the server finishes closing a
  // connection after the client has seen its last text); the last read
  // after 10 s otherwise.
  std::map<std::string, double> figuresOnce(const std::string& name,
                                            double value) {
    std::map<std::string, double> f;
    tarnway::testing::PollUntil(
        [&] {
          f = figures();
          return f[name] == value;
        },
        std::chrono::seconds(10), std::chrono::milliseconds(50));
    return f;
  }

  uint16_t web_port_ = FreePort();
  std::unique_ptr<TestServer> server_;
};

constexpr const char* kInGame = "tarnway_players{state=\"game\"}";
constexpr const char* kInFrontEnd = "tarnway_players{state=\"frontend\"}";
constexpr const char* kTelnet = "tarnway_connections{transport=\"telnet\"}";
constexpr const char* kTyped = "tarnway_commands_total{source=\"player\"}";
constexpr const char* kTimed = "tarnway_command_duration_seconds_count";

TEST_F(MetricsTest, TheFiguresMoveWhileClientsPlay) {
  start();
  CreateAccount(*server_, "metrics-account", "metrics-password", "Pip");
  auto before = figuresOnce(kTelnet, 0);
  EXPECT_EQ(before[kInGame], 0);
  EXPECT_EQ(before[kTelnet], 0);
  EXPECT_GT(before["tarnway_things"], 0);
  EXPECT_GT(before["tarnway_memory_bytes"], 0);
  EXPECT_GT(before["tarnway_uptime_seconds"], 0);

  auto player = Greeted(*server_);
  ASSERT_TRUE(Say(*player, "metrics-account", kPasswordAsk));
  ASSERT_TRUE(Say(*player, "metrics-password", kMenuAsk));
  auto waiting = Greeted(*server_);  // at the account prompt
  ASSERT_TRUE(Say(*player, "1", "The Test Hall"));
  ASSERT_TRUE(Say(*player, "look", "A bare hall, built for testing."));
  ASSERT_TRUE(Say(*player, "get pebble", "You get the smooth pebble."));
  ASSERT_TRUE(Say(*player, "drop pebble", "You drop the smooth pebble."));

  auto during = figures();
  EXPECT_EQ(during[kInGame], 1);
  EXPECT_EQ(during[kInFrontEnd], 1);
  EXPECT_EQ(during[kTelnet], 2);
  EXPECT_GE(during[kTyped] - before[kTyped], 3);
  EXPECT_GE(during[kTimed] - before[kTimed], 3);
  EXPECT_GE(during["tarnway_uptime_seconds"], before["tarnway_uptime_seconds"]);

  ASSERT_TRUE(Say(*player, "quit", "You leave this world behind."));
  player->Close();
  waiting->Close();
  auto after = figuresOnce(kTelnet, 0);
  EXPECT_EQ(after[kInGame], 0);
  EXPECT_EQ(after[kInFrontEnd], 0);
  EXPECT_EQ(after[kTelnet], 0);
}

TEST_F(MetricsTest, AnAddressOutsideWebMetricsIsRefused) {
  start({"Web.Metrics: 10.0.0.0/8 2001:db8::/32"});
  std::string page = fetch();
  EXPECT_THAT(page, StartsWith("HTTP/1.1 403 Forbidden\r\n"));
  EXPECT_THAT(page, ::testing::Not(HasSubstr("tarnway_")));
}

}  // namespace
}  // namespace tarnway::e2e
