// One scheduled event as the queue keeps it. Shared by the scheduler (until
// the event is delivered or dropped) and the holder's Cancel handle.
// Ownership of the fields follows `state`: while kWaiting every field is
// read-only; whoever moves it out of kWaiting decides what happens next. The
// delivering worker owns (and clears) thing and input after kClaimed; after
// kCancelled nothing changes until the record is destroyed.
#ifndef TARNWAY_EVENT_INTERNAL_EVENT_RECORD_H_
#define TARNWAY_EVENT_INTERNAL_EVENT_RECORD_H_

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>

#include "event/clock.h"
#include "has/thing_ptr.h"

namespace tarnway::event::internal {

enum EventState : uint8_t { kWaiting = 0, kClaimed = 1, kCancelled = 2 };

struct EventRecord {
  std::atomic<uint8_t> state{kWaiting};
  bool log = false;  // DEBUG.EVENTS as read when queued
  TimePoint due;
  has::ThingPtr thing;
  std::string input;
  // "<thing>: \"<name>\" Input: \"<input>\"", the common tail of the log
  // lines; made only when logging, to keep pending events small.
  std::string label;
};

}  // namespace tarnway::event::internal

#endif  // TARNWAY_EVENT_INTERNAL_EVENT_RECORD_H_
