/*
 * Keeps one delayed step for an attribute and converts its due time between two forms. Start
 * queues the step and files the queue's due time as a clock time; Suspend turns that into a
 * duration and drops the step. Left, CopySettings and MarshalInto give out durations in either
 * state, so a saved or copied timer doesn't depend on the running clock.
 */
#include "attr/timer.h"

#include "attr/dump_line.h"
#include "event/queue.h"
#include "recordjar/decode/decode.h"
#include "recordjar/encode/encode.h"
#include "text/strings.h"
#include "text/tree/tree.h"

namespace tarnway::attr {

using std::chrono::nanoseconds;
using std::chrono::seconds;

Timer Timer::With(nanoseconds after, nanoseconds jitter) {
  Timer timer;
  if (after != nanoseconds::zero() || jitter != nanoseconds::zero()) {
    timer.settings_ = internal::SharedValue<Settings>(Settings{after, jitter});
  }
  return timer;
}

void Timer::Start(has::ThingPtr actor, std::string input, nanoseconds delay,
                  nanoseconds jit) {
  Abort();
  event::Queued queued =
      event::Queue(std::move(actor), std::move(input), delay, jit);
  // The handle goes in before due_ is set, because Pending() reads it; an empty handle leaves due_
  // at zero.
  cancel_ = std::move(queued.cancel);
  due_ = Pending() ? queued.due.time_since_epoch() : nanoseconds::zero();
}

void Timer::Abort() {
  // The time left is zero while a step is pending.
  if (Pending()) due_ = nanoseconds::zero();
  cancel_.Close();
}

void Timer::Suspend() {
  if (!Pending()) return;
  // Measured before Abort, which zeroes due_ while a step is pending. A step with 10s left keeps
  // 10s; one 3s overdue gets 1s.
  const nanoseconds left =
      std::max<nanoseconds>(event::TimeLeft(dueAt()), seconds(1));
  Abort();
  due_ = left;
}

nanoseconds Timer::Left() const {
  return Pending() ? event::TimeLeft(dueAt()) : due_;
}

Timer Timer::CopySettings() const {
  Timer copy;
  copy.settings_ = settings_;
  // The copy has no handle, so due_ must be a duration here, not the clock time a pending step
  // keeps.
  copy.due_ = Left();
  return copy;
}

bool Timer::ParseKey(std::string_view key, std::string_view value) {
  if (key == "AFTER") {
    // A new value is put in place instead of changing the shared one, so timers copied earlier
    // keep their delays. The other delay is carried over, which lets AFTER and JITTER come in
    // either order.
    settings_ = internal::SharedValue<Settings>(
        Settings{recordjar::decode::Duration(value), Jitter()});
  } else if (key == "JITTER") {
    settings_ = internal::SharedValue<Settings>(
        Settings{After(), recordjar::decode::Duration(value)});
  } else if (key == "DUE-IN" || key == "DUE_IN") {
    // While a step is pending due_ is a clock time, so the value is dropped, yet the key still
    // counts as known.
    if (!Pending()) due_ = recordjar::decode::Duration(value);
  } else {
    return false;
  }
  return true;
}

void Timer::MarshalInto(std::map<std::string, std::string>& pairs) const {
  pairs["after"] = recordjar::encode::Duration(After());
  pairs["jitter"] = recordjar::encode::Duration(Jitter());
  if (Pending()) {
    // An overdue step is written as due in a second: it must still come.
    pairs["due_In"] = recordjar::encode::Duration(
        std::max<nanoseconds>(event::TimeLeft(dueAt()), seconds(1)));
  } else if (due_ > nanoseconds::zero()) {
    pairs["due_In"] = recordjar::encode::Duration(due_);
  }
}

void Timer::DumpDue(text::tree::Node& node) const {
  node.Branch().Append("{} - due: {}, source: {}",
                       DumpHead(&cancel_, "event::Cancel"),
                       text::DurationString(Left()), Pending() ? "at" : "in");
}

}  // namespace tarnway::attr
