// The scheduling state shared by Action, Cleanup and Reset: base delay,
// jitter, the pending step's handle and due time, and the time left of a
// suspended or saved step; and the AFTER, JITTER and DUE_IN record keys.
// Not synchronised: its attribute's users hold the inventory locks.
#ifndef TARNWAY_ATTR_TIMER_H_
#define TARNWAY_ATTR_TIMER_H_

#include <chrono>
#include <map>
#include <string>
#include <string_view>

#include "event/cancel.h"
#include "event/clock.h"
#include "has/thing_ptr.h"

namespace tarnway::text::tree {
class Node;
}

namespace tarnway::attr {

struct Timer {
  std::chrono::nanoseconds after{0};   // base delay
  std::chrono::nanoseconds jitter{0};  // random extra delay
  std::chrono::nanoseconds due_in{0};  // time left of a suspended step
  event::TimePoint due_at{};           // due time of the pending step
  event::Cancel cancel;                // the pending step, or empty

  // A timer with the delays and nothing pending.
  static Timer With(std::chrono::nanoseconds after,
                    std::chrono::nanoseconds jitter);

  // A step is pending (the handle is held, even once delivered).
  bool Pending() const { return !cancel.Empty(); }
  // Calls off any pending step, clears due_in and queues `input` for
  // `actor`.
  void Start(has::ThingPtr actor, std::string input,
             std::chrono::nanoseconds delay, std::chrono::nanoseconds jit);
  // Calls off the pending step; due_in stays.
  void Abort();
  // Calls off the pending step keeping its time left in due_in (at least a
  // second, so that an overdue step still comes back on Resume).
  void Suspend();
  // The time left of the pending step, or else due_in.
  std::chrono::nanoseconds Left() const;

  // A copy's timer: same delays, nothing pending, due_in = Left().
  Timer CopySettings() const;

  // Reads AFTER, JITTER, DUE-IN / DUE_IN; false for any other key.
  bool ParseKey(std::string_view key, std::string_view value);
  // Adds "after", "jitter" and, when a step is pending or due_in is above
  // zero, "due_In".
  void MarshalInto(std::map<std::string, std::string>& pairs) const;
  // The "due: ..., source: at|in" line below an attribute's line.
  void DumpDue(text::tree::Node& node) const;
};

}  // namespace tarnway::attr

#endif  // TARNWAY_ATTR_TIMER_H_
