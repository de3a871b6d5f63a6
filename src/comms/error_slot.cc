/*
 * Keeps one optional error behind a mutex: the first one recorded stays until Close drops it and
 * bars any other.
 */
#include "comms/error_slot.h"

#include <utility>

namespace tarnway::comms {

std::optional<has::Error> ErrorSlot::Look() const {
  sync::MutexLock lock(mu_);
  return err_;
}

bool ErrorSlot::Record(has::Error err) {
  sync::MutexLock lock(mu_);
  // Test and store share one lock, so of two racing callers exactly one gets true.
  if (closed_ || err_) return false;
  err_ = std::move(err);
  return true;
}

bool ErrorSlot::Holds() const {
  sync::MutexLock lock(mu_);
  return err_.has_value();
}

bool ErrorSlot::Fatal() const {
  sync::MutexLock lock(mu_);
  return err_ && !err_->Temporary();
}

void ErrorSlot::Close() {
  sync::MutexLock lock(mu_);
  closed_ = true;
  err_.reset();
}

bool ErrorSlot::Closed() const {
  sync::MutexLock lock(mu_);
  return closed_;
}

}  // namespace tarnway::comms
