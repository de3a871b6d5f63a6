// Cancel: the holder's handle of one scheduled event, returned by Queue
// (event/queue.h). The holder calls the event off by closing it; the handle
// is then empty. An empty handle means nothing is scheduled. Dropping a
// handle without closing it leaves the event to be delivered.
//
// Move-only, so a copied attribute never shares its original's event. Not
// synchronised itself: the holder's own locks guard the handle; Close is
// safe against the concurrent delivery of the event.
#ifndef TARNWAY_EVENT_CANCEL_H_
#define TARNWAY_EVENT_CANCEL_H_

#include <memory>

namespace tarnway::event {

namespace internal {
struct EventRecord;
}

class Cancel {
 public:
  Cancel() = default;
  explicit Cancel(std::shared_ptr<internal::EventRecord> event)
      : event_(std::move(event)) {}
  Cancel(Cancel&& other) noexcept = default;
  Cancel& operator=(Cancel&& other) noexcept = default;
  Cancel(const Cancel&) = delete;
  Cancel& operator=(const Cancel&) = delete;

  // Calls the event off and empties the handle. An event that a worker has
  // already taken for delivery still runs (it was due); closing then does
  // nothing, as does closing after delivery or closing an empty handle. With
  // DEBUG.EVENTS on when the event was queued, a successful call-off logs
  // "Event cancelled for ...".
  void Close();

  bool Empty() const { return event_ == nullptr; }
  explicit operator bool() const { return event_ != nullptr; }

 private:
  std::shared_ptr<internal::EventRecord> event_;
};

}  // namespace tarnway::event

#endif  // TARNWAY_EVENT_CANCEL_H_
