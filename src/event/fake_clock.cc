/*
 * Derives both the monotonic and the wall reading from one atomic count of elapsed nanoseconds, so
 * the two move together; advancing adds to that count first and only then wakes the listeners,
 * which therefore see the new time.
 */
#include "event/fake_clock.h"

namespace tarnway::event {
namespace {

// Far from zero so that "due minus a few seconds" never underflows.
constexpr TimePoint kStart{std::chrono::hours(1000)};

}  // namespace

FakeClock::FakeClock(WallTime wall_start) : wall_start_(wall_start) {}

TimePoint FakeClock::Now() const {
  return kStart +
         std::chrono::nanoseconds(elapsed_ns_.load(std::memory_order_acquire));
}

WallTime FakeClock::WallNow() const {
  return wall_start_ + std::chrono::duration_cast<WallTime::duration>(
                           std::chrono::nanoseconds(
                               elapsed_ns_.load(std::memory_order_acquire)));
}

void FakeClock::Advance(std::chrono::nanoseconds d) {
  // Zero also returns here, without waking anyone.
  if (d.count() <= 0) return;
  elapsed_ns_.fetch_add(d.count(), std::memory_order_acq_rel);
  NotifyTimeJumped();
}

}  // namespace tarnway::event
