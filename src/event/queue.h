// The event queue: delivers a scripted command for a Thing after a delay of
// whole seconds. Queue returns at once with a Cancel handle and the due
// time; one scheduler thread keeps every pending event and hands due ones to
// a pool of workers, which call the Script hook set by command processing.
// All functions are thread-safe unless they say otherwise.
//
//   auto [cancel, due] = event::Queue(owner, "$RESET #42", after, jitter);
//   ...
//   cancel.Close();  // call it off; a holder keeps `due` for the time left
#ifndef TARNWAY_EVENT_QUEUE_H_
#define TARNWAY_EVENT_QUEUE_H_

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "event/cancel.h"
#include "event/clock.h"
#include "has/thing_ptr.h"

namespace tarnway::event {

// Runs `input` as a scripted command for `thing` (the actor). Called on a
// worker thread, concurrently with other events and players' commands; it
// does its own locking. `thing` is whatever was queued, possibly null.
using ScriptFunc =
    std::function<void(const has::ThingPtr& thing, const std::string& input)>;
// The Thing's name, or `preset` when it has none. For log lines only.
using NameFunc = std::function<std::string(const has::ThingPtr& thing,
                                           const std::string& preset)>;
// The Thing's identity text for log lines (its String()).
using StringFunc = std::function<std::string(const has::ThingPtr& thing)>;

// Install the hooks. Call at start-up, before any event is queued (tests may
// swap them while no event is running). Until set, nothing is run and names
// log as "Unknown", Things as their address. The name and string hooks are
// never called with a null Thing.
void SetScript(ScriptFunc script);
void SetFindName(NameFunc find_name);
void SetThingString(StringFunc thing_string);

// What Queue returns: the handle of the event and when it is due.
struct Queued {
  Cancel cancel;
  TimePoint due;
};

// Schedules `input` to be run for `thing` after `delay` cut to whole seconds
// (toward zero) plus a random 0 <= R < J whole seconds, J being `jitter` cut
// to whole seconds (none when J <= 0), drawn from the shared generator. A
// total below one second becomes one second; a total beyond a century is
// held at a century. Due = GetClock().Now() + total. With DEBUG.EVENTS on
// (read now, kept for this event) the event logs its life. Never waits for
// other events and never fails.
Queued Queue(has::ThingPtr thing, std::string input,
             std::chrono::nanoseconds delay, std::chrono::nanoseconds jitter);

// The time left until `due` on the current clock; zero or negative when due.
std::chrono::nanoseconds TimeLeft(TimePoint due);

// The number of events waiting: queued, neither cancelled nor yet taken for
// delivery.
int64_t Pending();

// The number of events taken for delivery whose Script has not returned.
int64_t Running();

// For tests: blocks until no event is due on the current clock and every
// delivery has returned. With a FakeClock: Advance, then Settle, then look.
void Settle();

// For tests: calls off every waiting event (without logging), then waits for
// running deliveries to return.
void DiscardAllForTest();

}  // namespace tarnway::event

#endif  // TARNWAY_EVENT_QUEUE_H_
