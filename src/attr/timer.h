// The scheduling state shared by Action, Cleanup and Reset: base delay,
// jitter, the pending step's handle and due time, and the time left of a
// suspended or saved step; and the AFTER, JITTER and DUE_IN record keys.
// Copies share the delays, and the due time and the time left share one
// slot (only a pending step has a due time, and starting one clears the time
// left): the world holds a Timer in every copy that resets or acts.
// Not synchronised: its attribute's users hold the inventory locks.
#ifndef TARNWAY_ATTR_TIMER_H_
#define TARNWAY_ATTR_TIMER_H_

#include <chrono>
#include <map>
#include <string>
#include <string_view>

#include "attr/internal/shared_value.h"
#include "event/cancel.h"
#include "event/clock.h"
#include "has/thing_ptr.h"

namespace tarnway::text::tree {
class Node;
}

namespace tarnway::attr {

class Timer {
 public:
  // A timer with the delays and nothing pending.
  static Timer With(std::chrono::nanoseconds after,
                    std::chrono::nanoseconds jitter);

  std::chrono::nanoseconds After() const { return settings_->after; }
  std::chrono::nanoseconds Jitter() const { return settings_->jitter; }
  // The time left of a suspended step (zero while one is pending).
  std::chrono::nanoseconds DueIn() const {
    return Pending() ? std::chrono::nanoseconds::zero() : due_;
  }

  // A step is pending (the handle is held, even once delivered).
  bool Pending() const { return !cancel_.Empty(); }
  // Calls off any pending step, clears the time left and queues `input`
  // for `actor`.
  void Start(has::ThingPtr actor, std::string input,
             std::chrono::nanoseconds delay, std::chrono::nanoseconds jit);
  // Calls off the pending step; the time left stays.
  void Abort();
  // Calls off the pending step keeping its time left (at least a second,
  // so that an overdue step still comes back on Resume).
  void Suspend();
  // The time left of the pending step, or else DueIn().
  std::chrono::nanoseconds Left() const;

  // A copy's timer: same delays, nothing pending, DueIn() = Left().
  Timer CopySettings() const;

  // Reads AFTER, JITTER, DUE-IN / DUE_IN; false for any other key.
  bool ParseKey(std::string_view key, std::string_view value);
  // Adds "after", "jitter" and, when a step is pending or the time left is
  // above zero, "due_In".
  void MarshalInto(std::map<std::string, std::string>& pairs) const;
  // The "due: ..., source: at|in" line below an attribute's line.
  void DumpDue(text::tree::Node& node) const;

 private:
  struct Settings {
    std::chrono::nanoseconds after{0};   // base delay
    std::chrono::nanoseconds jitter{0};  // random extra delay
  };
  // The due time of the pending step, as steady clock ticks.
  event::TimePoint dueAt() const {
    return event::TimePoint(
        std::chrono::duration_cast<event::TimePoint::duration>(due_));
  }

  internal::SharedValue<Settings> settings_;
  // While pending, the due time since the clock's epoch; else the time
  // left of a suspended step.
  std::chrono::nanoseconds due_{0};
  event::Cancel cancel_;  // the pending step, or empty
};

}  // namespace tarnway::attr

#endif  // TARNWAY_ATTR_TIMER_H_
