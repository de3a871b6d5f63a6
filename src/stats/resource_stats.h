// Resource statistics: Start logs one line of figures at once and then one
// every Stats.Rate: memory in use, allocations, live objects, Things,
// threads of control and players, each with its change since the line
// before. Only the statistics thread touches the record after the first
// sample; the figures are read through their owners' own locks.
//
//   U[  12Mb  +12Mb] A[   +81234] O[         52000    +52000]
//   T[          1500     +1500] G[    14    +14] P 0/0   (one line)
#ifndef TARNWAY_STATS_RESOURCE_STATS_H_
#define TARNWAY_STATS_RESOURCE_STATS_H_

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace tarnway::stats {

// Starts the statistics: with Stats.Rate 0 logs "Stats collection
// disabled" and does nothing else; otherwise logs the first sample at once
// and, for a positive Rate, starts the thread that logs one every Rate (a
// negative Rate takes no further samples). Called once, first thing in
// main after the configuration; the thread runs until the process ends.
void Start();

// The figures of one sample.
struct Sample {
  uint64_t in_use = 0;   // bytes of memory in use
  uint64_t objects = 0;  // live allocated objects
  uint64_t allocs = 0;   // allocations made since counting began
  int64_t threads = 0;   // threads of control
  int64_t players = 0;   // players in the game
  uint64_t things = 0;   // Things
};

// The figures now. The threads of control are the process's threads plus
// the events waiting for their time (each is a task of its own, though
// they share the scheduler's thread). Thread-safe.
Sample Measure();

// The last sample, against which the next line's changes are taken; all 0
// before the first. Owned by the statistics thread.
class Stats {
 public:
  // Takes one sample and logs its line: with Stats.GC on, first forces
  // the allocator to return its free memory to the system.
  void collect();

  // The line for the sample, with its changes against the last sample,
  // which it then replaces:
  // "U[%4d%-2s %+5d%-2s] A[%+9d] O[%14d %+9d] T[%14d %+9d] G[%6d %+6d] P %d/%d"
  std::string Line(const Sample& now);

 private:
  uint64_t inuse_ = 0;
  uint64_t heap_objects_ = 0;
  int64_t threads_ = 0;
  int64_t max_players_ = 0;  // the most seen at any sample; only grows
  uint64_t thing_count_ = 0;
  uint64_t allocs_ = 0;
};

// A byte count in the largest unit of "b", "kb", "Mb", "Gb", "Tb", "Pb",
// "Eb" that keeps it below 1024: divided by 1024 (remainder dropped) while
// above 1023. scale does it for the magnitude and keeps the sign.
struct Scaled {
  int64_t value;
  std::string_view unit;

  bool operator==(const Scaled&) const = default;
};
Scaled UScale(uint64_t bytes);
Scaled Scale(int64_t bytes);

// The periodic timer's schedule: the time of the tick after the one due at
// `due`, sampling having finished at `now`. Normally one period later;
// when that has passed as well, one missed tick is due at once and the
// rest are dropped.
using TimePoint = std::chrono::steady_clock::time_point;
TimePoint NextTick(TimePoint due, TimePoint now,
                   std::chrono::nanoseconds period);

}  // namespace tarnway::stats

#endif  // TARNWAY_STATS_RESOURCE_STATS_H_
