/*
 * Counts connections and commands as they happen and writes them, with figures read from other
 * modules, as a page in the Prometheus text format. The counting calls add to one shared set of
 * atomics without a lock, so they can run on several threads at once. The page is built from loads
 * of those atomics, which are not one snapshot: where figures must agree, they are derived from
 * the same loaded values.
 */
#include "stats/metrics.h"

#include <fmt/format.h>

#include <array>
#include <atomic>
#include <iterator>

#include "attr/fights.h"
#include "attr/thing.h"
#include "event/queue.h"
#include "stats/memory.h"
#include "stats/player_list.h"

namespace tarnway::stats {
namespace {

// Every update and load is relaxed: each number is exact by itself, but nothing orders one against
// another.
struct Counters {
  std::array<std::atomic<int64_t>, kTransports> open{};
  std::atomic<uint64_t> typed{0};
  std::atomic<uint64_t> scripted{0};
  // One slot more than there are bounds; the last takes the times above the highest bound.
  std::array<std::atomic<uint64_t>, kLatencyBounds.size() + 1> buckets{};
  std::atomic<int64_t> typed_ns{0};
  std::chrono::steady_clock::time_point started =
      std::chrono::steady_clock::now();
};

Counters& counters() {
  static Counters* c = new Counters;  // never destroyed: counted until exit
  return *c;
}

// Starts the uptime clock before main, not at the first page.
[[maybe_unused]] const Counters& started_early = counters();

// Bounds must ascend, as the first one not below the time wins, and a time equal to a bound
// belongs to it, as "le" requires. With bounds 0.25 and 0.5, 0.25 s gives 0, 0.3 s gives 1 and 2 s
// gives 2, the extra slot.
size_t bucketOf(std::chrono::nanoseconds took) {
  const double secs = std::chrono::duration<double>(took).count();
  for (size_t i = 0; i < kLatencyBounds.size(); ++i) {
    if (secs <= kLatencyBounds[i]) return i;
  }
  return kLatencyBounds.size();
}

// A figure with its help and type lines, Prometheus style.
void head(std::string& out, std::string_view name, std::string_view type,
          std::string_view help) {
  // Help text is written unescaped, so it must contain no line break or backslash.
  fmt::format_to(std::back_inserter(out), "# HELP {} {}\n# TYPE {} {}\n", name,
                 help, name, type);
}

}  // namespace

std::string_view TransportName(Transport t) {
  switch (t) {
    case Transport::kTelnet:
      return "telnet";
    case Transport::kTelnetTls:
      return "telnet_tls";
    case Transport::kWebSocket:
      return "websocket";
    case Transport::kWebSocketTls:
      return "websocket_tls";
  }
  // Reached only by a value outside the enumerators.
  return "unknown";
}

void ConnectionOpened(Transport t) {
  // The enumerator is the array index, so its value must stay below kTransports.
  counters().open[static_cast<size_t>(t)].fetch_add(1,
                                                    std::memory_order_relaxed);
}

void ConnectionClosed(Transport t) {
  // Needs the same transport as the matching ConnectionOpened, or both gauges drift for good.
  counters().open[static_cast<size_t>(t)].fetch_sub(1,
                                                    std::memory_order_relaxed);
}

int64_t ConnectionsOpen(Transport t) {
  int64_t n =
      counters().open[static_cast<size_t>(t)].load(std::memory_order_relaxed);
  // Only the result is held at 0; the stored count keeps its value.
  return n < 0 ? 0 : n;
}

void CommandRun(bool scripted, std::chrono::nanoseconds took) {
  Counters& c = counters();
  // Scripted commands are counted but not timed, so the histogram describes typed lines alone.
  if (scripted) {
    c.scripted.fetch_add(1, std::memory_order_relaxed);
    return;
  }
  c.typed.fetch_add(1, std::memory_order_relaxed);
  c.buckets[bucketOf(took)].fetch_add(1, std::memory_order_relaxed);
  c.typed_ns.fetch_add(took.count(), std::memory_order_relaxed);
}

CommandFigures Commands() {
  Counters& c = counters();
  CommandFigures f;
  f.typed = c.typed.load(std::memory_order_relaxed);
  f.scripted = c.scripted.load(std::memory_order_relaxed);
  // Slots are kept separate here; MetricsText adds them up.
  for (size_t i = 0; i < f.buckets.size(); ++i) {
    f.buckets[i] = c.buckets[i].load(std::memory_order_relaxed);
  }
  f.typed_time =
      std::chrono::nanoseconds(c.typed_ns.load(std::memory_order_relaxed));
  return f;
}

// Uses the steady clock, so setting the system time does not shift it.
std::chrono::nanoseconds Uptime() {
  return std::chrono::steady_clock::now() - counters().started;
}

std::string MetricsText() {
  std::string out;
  // Appends to the end of the same string that head() writes to, so the two can alternate.
  auto add = std::back_inserter(out);

  // Each count is read once, so the page agrees with itself: a connection
  // closing while the page is made is either in every figure or in none.
  std::array<int64_t, kTransports> open{};
  int64_t connections = 0;
  for (size_t i = 0; i < kTransports; ++i) {
    open[i] = ConnectionsOpen(static_cast<Transport>(i));
    connections += open[i];
  }
  // Read after the connections, so a change in between can make it exceed their sum; the front-end
  // figure is then 0. Normally 5 connections with 3 in the game leave 2.
  const int64_t in_game = static_cast<int64_t>(Players().Len());
  // Every player in the game has a connection; the rest of the connections
  // are in the front end (greeting, login, account creation, menus).
  const int64_t in_front_end =
      connections > in_game ? connections - in_game : 0;
  head(out, "tarnway_players", "gauge",
       "Players connected, in the game or in the front end.");
  fmt::format_to(add, "tarnway_players{{state=\"game\"}} {}\n", in_game);
  fmt::format_to(add, "tarnway_players{{state=\"frontend\"}} {}\n",
                 in_front_end);

  head(out, "tarnway_connections", "gauge", "Connections open, by transport.");
  for (size_t i = 0; i < kTransports; ++i) {
    const Transport t = static_cast<Transport>(i);
    fmt::format_to(add, "tarnway_connections{{transport=\"{}\"}} {}\n",
                   TransportName(t), open[i]);
  }

  const CommandFigures c = Commands();
  head(out, "tarnway_commands_total", "counter",
       "Commands run: lines players typed and scripted ones.");
  fmt::format_to(add, "tarnway_commands_total{{source=\"player\"}} {}\n",
                 c.typed);
  fmt::format_to(add, "tarnway_commands_total{{source=\"script\"}} {}\n",
                 c.scripted);

  head(out, "tarnway_command_duration_seconds", "histogram",
       "Time to carry out a line a player typed, locks and delivery "
       "included.");
  // Prometheus buckets include all the lower ones: slots of 3, 2 and 1 are printed as 3, 5 and 6.
  uint64_t cumulative = 0;
  for (size_t i = 0; i < kLatencyBounds.size(); ++i) {
    cumulative += c.buckets[i];
    fmt::format_to(add,
                   "tarnway_command_duration_seconds_bucket{{le=\"{}\"}} {}\n",
                   kLatencyBounds[i], cumulative);
  }
  cumulative += c.buckets.back();
  fmt::format_to(add,
                 "tarnway_command_duration_seconds_bucket{{le=\"+Inf\"}} {}\n",
                 cumulative);
  fmt::format_to(add, "tarnway_command_duration_seconds_sum {:.9f}\n",
                 std::chrono::duration<double>(c.typed_time).count());
  // Uses the bucket total, not c.typed, which may differ while a command is being recorded; the
  // count must equal the +Inf bucket.
  fmt::format_to(add, "tarnway_command_duration_seconds_count {}\n",
                 cumulative);

  head(out, "tarnway_events_pending", "gauge",
       "Events waiting to be delivered (resets, clean-ups, actions).");
  fmt::format_to(add, "tarnway_events_pending {}\n", event::Pending());

  head(out, "tarnway_fights", "gauge",
       "Things fighting someone, a round pending for each.");
  fmt::format_to(add, "tarnway_fights {}\n", attr::FightCount());

  head(out, "tarnway_things", "gauge",
       "Things in the world, players included.");
  fmt::format_to(add, "tarnway_things {}\n", attr::ThingCount());

  head(out, "tarnway_memory_bytes", "gauge",
       "Memory in use by the allocator, caches included.");
  fmt::format_to(add, "tarnway_memory_bytes {}\n", ReadMemory().in_use);

  head(out, "tarnway_uptime_seconds", "gauge",
       "Seconds since the server started.");
  fmt::format_to(add, "tarnway_uptime_seconds {:.3f}\n",
                 std::chrono::duration<double>(Uptime()).count());
  return out;
}

}  // namespace tarnway::stats
