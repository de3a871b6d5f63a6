// The replaceable clock every timed part of the server reads: a monotonic
// "now" for due times and a wall clock for calendar seconds. Production uses
// the real clock; tests install a FakeClock (event/fake_clock.h) that moves
// only when told. GetClock is thread-safe; the installed clock must outlive
// its use.
#ifndef TARNWAY_EVENT_CLOCK_H_
#define TARNWAY_EVENT_CLOCK_H_

#include <chrono>
#include <cstdint>
#include <functional>

namespace tarnway::event {

// A monotonic point in time. For the real clock it is a steady_clock reading,
// so it can be waited for directly.
using TimePoint = std::chrono::steady_clock::time_point;
// A calendar point in time (UTC).
using WallTime = std::chrono::system_clock::time_point;

// The longest wait any timer of the server is set for: a due time a century
// from now still fits a TimePoint, whatever the setting asked for.
inline constexpr std::chrono::hours kLongestWait{24 * 365 * 100};

// d held between zero and kLongestWait, in d's own unit (which must hold a
// century: nanoseconds or coarser). Thread-safe.
template <typename Rep, typename Period>
constexpr std::chrono::duration<Rep, Period> HeldToLongestWait(
    std::chrono::duration<Rep, Period> d) {
  using Duration = std::chrono::duration<Rep, Period>;
  constexpr Duration kMost = std::chrono::duration_cast<Duration>(kLongestWait);
  if (d < Duration::zero()) return Duration::zero();
  return d > kMost ? kMost : d;
}

class Clock {
 public:
  virtual ~Clock() = default;

  // The monotonic time now. Thread-safe.
  virtual TimePoint Now() const = 0;
  // The wall-clock time now. Thread-safe.
  virtual WallTime WallNow() const = 0;
  // True when time passes by itself (the real clock): a waiter may sleep on
  // steady_clock until a TimePoint. False for a clock that moves only when
  // told; such a clock calls NotifyTimeJumped after every move.
  virtual bool Ticks() const = 0;
};

// The real clock: steady_clock and system_clock. Thread-safe.
class RealClock : public Clock {
 public:
  TimePoint Now() const override { return std::chrono::steady_clock::now(); }
  WallTime WallNow() const override { return std::chrono::system_clock::now(); }
  bool Ticks() const override { return true; }
};

// The clock in use: the one installed by SetClockForTest, else the real one.
// Thread-safe.
Clock& GetClock();

// Installs `clock` (not owned; it must outlive every use), or puts the real
// clock back when null. Wakes every waiter so it re-reads the time. For tests:
// call it while nothing is waiting on a due time of the old clock.
void SetClockForTest(Clock* clock);

// Registers `wake`, called (from the thread that moved the time) whenever
// the time jumps: a clock that does not tick was moved, or another clock was
// installed. Waiters that sleep until a due time use it to look again.
// A listener stays for the life of the process, so whatever `wake` uses must
// too. `wake` must not call AddTimeListener. Thread-safe.
void AddTimeListener(std::function<void()> wake);

// Calls every time listener. Called by clocks that do not tick. Thread-safe.
void NotifyTimeJumped();

}  // namespace tarnway::event

#endif  // TARNWAY_EVENT_CLOCK_H_
