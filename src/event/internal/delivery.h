// Running one due event on a worker thread: the delivery log line, the
// Script hook, and the boundary that catches an unexpected failure, logs it
// with the stack trace of its throw and lets the server go on (unless
// DEBUG.PANIC, when the failure is left to stop the process).
#ifndef TARNWAY_EVENT_INTERNAL_DELIVERY_H_
#define TARNWAY_EVENT_INTERNAL_DELIVERY_H_

#include "event/internal/event_record.h"

namespace tarnway::event::internal {

// Requires the event to be claimed by the caller (state kClaimed). Never
// throws unless DEBUG.PANIC is set.
void Deliver(EventRecord& event);

}  // namespace tarnway::event::internal

#endif  // TARNWAY_EVENT_INTERNAL_DELIVERY_H_
