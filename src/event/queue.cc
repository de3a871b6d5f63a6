/*
 * Turns a request to run a command later into an event record and gives it to the process's
 * scheduler. The caller and the scheduler share that record, which is how a cancel handle reaches
 * an event already in the heap. The remaining functions read the clock or forward to the
 * scheduler.
 */
#include "event/queue.h"

#include <algorithm>

#include "config/config.h"
#include "config/random.h"
#include "event/internal/event_record.h"
#include "event/internal/hooks.h"
#include "event/internal/scheduler.h"
#include "log/log.h"
#include "text/strings.h"

namespace tarnway::event {
namespace {

using std::chrono::duration_cast;
using std::chrono::seconds;

// Whole seconds: the delay cut toward zero plus a jitter draw, at least one.
seconds totalDelay(std::chrono::nanoseconds delay,
                   std::chrono::nanoseconds jitter) {
  int64_t j = duration_cast<seconds>(jitter).count();
  // A jitter of 2.9 s gives j = 2 and a draw of 0 or 1; with a delay of 1.9 s the total is 1 or 2
  // seconds.
  int64_t r = j > 0 ? config::RandomInt(j) : 0;
  int64_t total = duration_cast<seconds>(delay).count() + r;
  return std::max(seconds(1), HeldToLongestWait(seconds(total)));
}

}  // namespace

Queued Queue(has::ThingPtr thing, std::string input,
             std::chrono::nanoseconds delay, std::chrono::nanoseconds jitter) {
  bool log = config::Debug.Events;
  seconds total = totalDelay(delay, jitter);

  auto ev = std::make_shared<internal::EventRecord>();
  ev->log = log;
  ev->due = GetClock().Now() + total;
  // Built before the moves below empty `thing` and `input`.
  if (log) ev->label = internal::Label(*internal::CurrentHooks(), thing, input);
  ev->thing = std::move(thing);
  ev->input = std::move(input);
  if (log) {
    log::Printf("Event queued in {} for {}", text::DurationString(total),
                ev->label);
  }
  TimePoint due = ev->due;
  internal::Scheduler::Get().Add(ev);
  return Queued{Cancel(std::move(ev)), due};
}

std::chrono::nanoseconds TimeLeft(TimePoint due) {
  return due - GetClock().Now();
}

int64_t Pending() { return internal::Scheduler::Get().Pending(); }

int64_t Running() { return internal::Scheduler::Get().Running(); }

void Settle() { internal::Scheduler::Get().Settle(); }

void DiscardAllForTest() { internal::Scheduler::Get().DiscardAll(); }

}  // namespace tarnway::event
