// The figures of the metrics page and the counters behind them: commands
// run and how long each took, connections open by transport, and the page
// itself in the Prometheus text format (with the players in the game and
// in the front end, events pending, Things, memory in use and uptime read
// from their owners). Counting is a few relaxed atomic additions, so any
// thread may count at any time; every function is thread-safe.
//
//   stats::CommandRun(false, took);             // a line a player typed
//   stats::ConnectionOpened(stats::Transport::kTelnet);
//   std::string page = stats::MetricsText();
#ifndef TARNWAY_STATS_METRICS_H_
#define TARNWAY_STATS_METRICS_H_

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tarnway::stats {

// How a connection reaches the server.
enum class Transport { kTelnet, kTelnetTls, kWebSocket, kWebSocketTls };
inline constexpr size_t kTransports = 4;

// "telnet", "telnet_tls", "websocket", "websocket_tls": the label value.
std::string_view TransportName(Transport t);

// A connection of the transport opened or closed; each opening is matched
// by one closing.
void ConnectionOpened(Transport t);
void ConnectionClosed(Transport t);
// Open now (never below 0).
int64_t ConnectionsOpen(Transport t);

// The upper bounds, in seconds, of the command latency buckets; a last
// bucket (+Inf) takes the rest.
inline constexpr std::array<double, 12> kLatencyBounds = {
    0.0001, 0.00025, 0.0005, 0.001, 0.0025, 0.005,
    0.01,   0.025,   0.05,   0.1,   0.25,   1.0};

// One command carried out: a line a player typed (scripted false) or a
// scripted one (events, the front end), and how long it took, locks and
// delivery included. Only typed lines go into the latency histogram: they
// are what players wait for.
void CommandRun(bool scripted, std::chrono::nanoseconds took);

struct CommandFigures {
  uint64_t typed = 0;
  uint64_t scripted = 0;
  // Typed commands per bucket (not cumulative); the last is +Inf.
  std::array<uint64_t, kLatencyBounds.size() + 1> buckets{};
  std::chrono::nanoseconds typed_time{0};  // summed over typed commands
};
CommandFigures Commands();

// Time since the process started (the first use of these figures, which
// happens before main).
std::chrono::nanoseconds Uptime();

// The whole metrics page, text format 0.0.4: players (in the game and in
// the front end), connections by transport, commands by source, the
// latency histogram, events pending, Things, memory in use, uptime.
std::string MetricsText();

}  // namespace tarnway::stats

#endif  // TARNWAY_STATS_METRICS_H_
