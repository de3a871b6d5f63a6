// The metrics counters and page: commands counted by source with typed
// ones in the right latency bucket, connections by transport, and a page
// whose every figure has its HELP and TYPE and whose histogram is
// cumulative up to a +Inf bucket equal to the count.
#include "stats/metrics.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

namespace tarnway::stats {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;

// The sample lines of the page, name (with labels) to value.
std::map<std::string, std::string> samples(const std::string& page) {
  std::map<std::string, std::string> out;
  std::istringstream in(page);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    auto space = line.rfind(' ');
    out[line.substr(0, space)] = line.substr(space + 1);
  }
  return out;
}

TEST(MetricsTest, CommandsAreCountedBySourceAndTypedOnesTimed) {
  const CommandFigures before = Commands();
  CommandRun(false, microseconds(50));         // first bucket (0.0001)
  CommandRun(false, milliseconds(3));          // 0.005
  CommandRun(false, std::chrono::seconds(5));  // +Inf
  CommandRun(true, std::chrono::seconds(5));   // scripted: not timed
  const CommandFigures after = Commands();
  EXPECT_EQ(after.typed - before.typed, 3u);
  EXPECT_EQ(after.scripted - before.scripted, 1u);
  EXPECT_EQ(after.buckets[0] - before.buckets[0], 1u);
  EXPECT_EQ(after.buckets[5] - before.buckets[5], 1u);
  EXPECT_EQ(after.buckets.back() - before.buckets.back(), 1u);
  EXPECT_EQ(after.typed_time - before.typed_time,
            microseconds(50) + milliseconds(3) + std::chrono::seconds(5));
}

TEST(MetricsTest, ConnectionsByTransport) {
  const int64_t telnet = ConnectionsOpen(Transport::kTelnet);
  ConnectionOpened(Transport::kTelnet);
  ConnectionOpened(Transport::kWebSocket);
  EXPECT_EQ(ConnectionsOpen(Transport::kTelnet), telnet + 1);
  auto page = samples(MetricsText());
  EXPECT_EQ(page["tarnway_connections{transport=\"telnet\"}"],
            std::to_string(telnet + 1));
  ConnectionClosed(Transport::kTelnet);
  ConnectionClosed(Transport::kWebSocket);
  EXPECT_EQ(ConnectionsOpen(Transport::kTelnet), telnet);
}

TEST(MetricsTest, ThePageIsWellFormed) {
  CommandRun(false, milliseconds(1));
  const std::string page = MetricsText();
  for (const char* name :
       {"tarnway_players", "tarnway_connections", "tarnway_commands_total",
        "tarnway_command_duration_seconds", "tarnway_events_pending",
        "tarnway_fights", "tarnway_things", "tarnway_memory_bytes",
        "tarnway_uptime_seconds"}) {
    SCOPED_TRACE(name);
    EXPECT_THAT(page,
                ::testing::HasSubstr("# HELP " + std::string(name) + " "));
    EXPECT_THAT(page,
                ::testing::HasSubstr("# TYPE " + std::string(name) + " "));
  }
  auto s = samples(page);
  EXPECT_EQ(s.count("tarnway_players{state=\"game\"}"), 1u);
  EXPECT_EQ(s.count("tarnway_players{state=\"frontend\"}"), 1u);
  // Cumulative buckets, the last equal to the count.
  uint64_t last = 0;
  for (double bound : kLatencyBounds) {
    std::ostringstream key;
    key << "tarnway_command_duration_seconds_bucket{le=\"" << bound << "\"}";
    ASSERT_EQ(s.count(key.str()), 1u) << key.str();
    uint64_t v = std::stoull(s[key.str()]);
    EXPECT_GE(v, last);
    last = v;
  }
  const std::string inf =
      s["tarnway_command_duration_seconds_bucket{le=\"+Inf\"}"];
  EXPECT_GE(std::stoull(inf), last);
  EXPECT_EQ(inf, s["tarnway_command_duration_seconds_count"]);
  // Shown to the millisecond, so a test process's first half millisecond
  // reads 0.000.
  EXPECT_GE(std::stod(s["tarnway_uptime_seconds"]), 0.0);
  EXPECT_THAT(page, ::testing::EndsWith("\n"));
}

}  // namespace
}  // namespace tarnway::stats
