// A clock for tests that stands still until advanced. Advancing it wakes the
// event scheduler, so events that became due are delivered at once, without
// real sleeping. Thread-safe.
//
//   event::FakeClock clock;
//   event::SetClockForTest(&clock);
//   clock.Advance(std::chrono::seconds(2));
//   event::Settle();  // every event due by now has run
#ifndef TARNWAY_EVENT_FAKE_CLOCK_H_
#define TARNWAY_EVENT_FAKE_CLOCK_H_

#include <atomic>
#include <chrono>

#include "event/clock.h"

namespace tarnway::event {

class FakeClock : public Clock {
 public:
  // The monotonic time starts at an arbitrary fixed reading; the wall clock
  // starts at `wall_start` and moves with it.
  explicit FakeClock(WallTime wall_start = kDefaultWallStart);

  TimePoint Now() const override;
  WallTime WallNow() const override;
  bool Ticks() const override { return false; }

  // Moves both readings forward by `d` (a negative `d` is ignored: the
  // clock is monotonic), then wakes every time listener.
  void Advance(std::chrono::nanoseconds d);

  // 2024-01-01 00:00:00 UTC.
  static constexpr WallTime kDefaultWallStart{std::chrono::seconds(1704067200)};

 private:
  const WallTime wall_start_;
  std::atomic<int64_t> elapsed_ns_{0};
};

}  // namespace tarnway::event

#endif  // TARNWAY_EVENT_FAKE_CLOCK_H_
