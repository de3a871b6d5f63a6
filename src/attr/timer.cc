/*
 * Holds the delay settings of a timed step and the state of its queued event. While a step is
 * pending, due_at tells when it comes; otherwise due_in holds any time left over from a suspension
 * or a record. Start replaces a pending step, Suspend turns due_at into due_in, and Left reads
 * whichever applies.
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
  timer.after = after;
  timer.jitter = jitter;
  return timer;
}

void Timer::Start(has::ThingPtr actor, std::string input, nanoseconds delay,
                  nanoseconds jit) {
  // Calling off the old step first keeps one timer from having two events queued.
  Abort();
  due_in = nanoseconds::zero();
  event::Queued queued =
      event::Queue(std::move(actor), std::move(input), delay, jit);
  cancel = std::move(queued.cancel);
  due_at = queued.due;
}

void Timer::Abort() {
  cancel.Close();
  due_at = {};
}

void Timer::Suspend() {
  if (!Pending()) return;
  // Zero in due_in means nothing to resume, so an overdue step is kept as one second; 200
  // milliseconds left also becomes one second.
  due_in = std::max<nanoseconds>(event::TimeLeft(due_at), seconds(1));
  Abort();
}

nanoseconds Timer::Left() const {
  return Pending() ? event::TimeLeft(due_at) : due_in;
}

Timer Timer::CopySettings() const {
  Timer copy;
  copy.after = after;
  copy.jitter = jitter;
  // Only the time left is carried over, not the cancel handle, so the copy has nothing queued
  // until it is resumed or scheduled.
  copy.due_in = Left();
  return copy;
}

bool Timer::ParseKey(std::string_view key, std::string_view value) {
  if (key == "AFTER") {
    after = recordjar::decode::Duration(value);
  } else if (key == "JITTER") {
    jitter = recordjar::decode::Duration(value);
  } else if (key == "DUE-IN" || key == "DUE_IN") {
    due_in = recordjar::decode::Duration(value);
  } else {
    return false;
  }
  return true;
}

void Timer::MarshalInto(std::map<std::string, std::string>& pairs) const {
  pairs["after"] = recordjar::encode::Duration(after);
  pairs["jitter"] = recordjar::encode::Duration(jitter);
  if (Pending()) {
    // An overdue step is written as due in a second: it must still come.
    pairs["due_In"] = recordjar::encode::Duration(
        std::max<nanoseconds>(event::TimeLeft(due_at), seconds(1)));
  } else if (due_in > nanoseconds::zero()) {
    pairs["due_In"] = recordjar::encode::Duration(due_in);
  }
}

void Timer::DumpDue(text::tree::Node& node) const {
  node.Branch().Append("{} - due: {}, source: {}",
                       DumpHead(&cancel, "event::Cancel"),
                       text::DurationString(Left()), Pending() ? "at" : "in");
}

}  // namespace tarnway::attr
