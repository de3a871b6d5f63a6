#include "event/cancel.h"

#include "event/internal/event_record.h"
#include "event/internal/scheduler.h"
#include "log/log.h"

namespace tarnway::event {

void Cancel::Close() {
  std::shared_ptr<internal::EventRecord> ev = std::move(event_);
  event_.reset();
  if (ev == nullptr) return;
  uint8_t waiting = internal::kWaiting;
  if (!ev->state.compare_exchange_strong(waiting, internal::kCancelled,
                                         std::memory_order_acq_rel)) {
    return;  // Delivered, being delivered, or discarded.
  }
  internal::Scheduler::Get().NoteCancelled();
  // The label stays unchanged once the event is cancelled.
  if (ev->log) log::Printf("Event cancelled for {}", ev->label);
}

}  // namespace tarnway::event
