#include "stats/resource_stats.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <string_view>
#include <thread>

#include "attr/thing.h"
#include "config/config.h"
#include "event/queue.h"
#include "log/log.h"
#include "stats/memory.h"
#include "stats/player_list.h"
#include "text/strings.h"

namespace tarnway::stats {

namespace {

constexpr std::array<std::string_view, 7> kUnitPrefixs = {
    "b", "kb", "Mb", "Gb", "Tb", "Pb", "Eb"};

// The number of threads of the process: field 20 of /proc/self/stat, the
// 18th after the command name's closing parenthesis. 0 when unreadable.
int64_t processThreads() {
  int fd = ::open("/proc/self/stat", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  char buf[1024];
  ssize_t n = ::read(fd, buf, sizeof buf);
  ::close(fd);
  if (n <= 0) return 0;
  std::string_view stat(buf, static_cast<size_t>(n));
  size_t at = stat.rfind(')');
  if (at == std::string_view::npos) return 0;
  for (int field = 0; field < 18; ++field) {
    at = stat.find(' ', at + 1);
    if (at == std::string_view::npos) return 0;
  }
  int64_t threads = 0;
  std::from_chars(stat.data() + at + 1, stat.data() + stat.size(), threads);
  return threads;
}

// The difference of two unsigned counts as a signed one.
int64_t change(uint64_t now, uint64_t before) {
  return static_cast<int64_t>(now - before);
}

// t + d, held at the end of time: a Rate of centuries means no more
// samples, not a time in the past that is always due.
TimePoint after(TimePoint t, std::chrono::nanoseconds d) {
  const auto room = TimePoint::max() - t;
  if (d >= room) return TimePoint::max();
  return t + std::chrono::duration_cast<TimePoint::duration>(d);
}

void run(Stats stats, std::chrono::nanoseconds period) {
  TimePoint due = after(std::chrono::steady_clock::now(), period);
  for (;;) {
    std::this_thread::sleep_until(due);
    stats.collect();
    due = NextTick(due, std::chrono::steady_clock::now(), period);
  }
}

}  // namespace

Scaled UScale(uint64_t bytes) {
  size_t unit = 0;
  while (bytes > 1023) {
    bytes /= 1024;
    ++unit;
  }
  return {static_cast<int64_t>(bytes), kUnitPrefixs[unit]};
}

Scaled Scale(int64_t bytes) {
  // The magnitude of the most negative value does not fit int64_t.
  uint64_t magnitude = bytes < 0 ? 0 - static_cast<uint64_t>(bytes)
                                 : static_cast<uint64_t>(bytes);
  Scaled s = UScale(magnitude);
  if (bytes < 0) s.value = -s.value;
  return s;
}

TimePoint NextTick(TimePoint due, TimePoint now,
                   std::chrono::nanoseconds period) {
  TimePoint next = after(due, period);
  if (next > now || period <= std::chrono::nanoseconds::zero()) return next;
  // Behind: keep the latest missed tick, due now; drop the ones before it.
  return next + ((now - next) / period) * period;
}

Sample Measure() {
  Memory m = ReadMemory();
  Sample s;
  s.in_use = m.in_use;
  s.objects = m.objects;
  s.allocs = m.allocs;
  s.threads = processThreads() + event::Pending();
  s.players = static_cast<int64_t>(Players().Len());
  s.things = attr::ThingCount();
  return s;
}

std::string Stats::Line(const Sample& now) {
  Scaled u = UScale(now.in_use);
  Scaled du = Scale(change(now.in_use, inuse_));
  int64_t da = change(now.allocs, allocs_);
  int64_t dobjects = change(now.objects, heap_objects_);
  int64_t dthings = change(now.things, thing_count_);
  int64_t dthreads = now.threads - threads_;
  int64_t peak = std::max(max_players_, now.players);

  std::string line = fmt::format(
      "U[{:4}{:<2} {:+5}{:<2}] A[{:+9}] O[{:14} {:+9}] T[{:14} {:+9}] "
      "G[{:6} {:+6}] P {}/{}",
      u.value, u.unit, du.value, du.unit, da, now.objects, dobjects, now.things,
      dthings, now.threads, dthreads, now.players, peak);

  inuse_ = now.in_use;
  heap_objects_ = now.objects;
  threads_ = now.threads;
  max_players_ = peak;
  thing_count_ = now.things;
  allocs_ = now.allocs;
  return line;
}

void Stats::collect() {
  if (config::Stats.GC) ReleaseFreeMemory();
  log::Printf("{}", Line(Measure()));
}

void Start() {
  std::chrono::nanoseconds rate = config::Stats.Rate;
  if (rate == std::chrono::nanoseconds::zero()) {
    log::Printf("Stats collection disabled");
    // Nobody will read the counts: spare every allocation the toll.
    StopCountingAllocations();
    return;
  }
  CountAllocations();
  Stats stats;
  stats.collect();
  if (rate > std::chrono::nanoseconds::zero()) {
    std::thread(run, stats, rate).detach();
  }
  log::Printf("Stats collection started, frequency: {}",
              text::DurationString(rate));
}

}  // namespace tarnway::stats
