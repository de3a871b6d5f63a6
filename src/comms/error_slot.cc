#include "comms/error_slot.h"

#include <utility>

namespace tarnway::comms {

std::optional<has::Error> ErrorSlot::Look() const {
  std::lock_guard<std::mutex> lock(mu_);
  return err_;
}

bool ErrorSlot::Record(has::Error err) {
  std::lock_guard<std::mutex> lock(mu_);
  if (closed_ || err_) return false;
  err_ = std::move(err);
  return true;
}

bool ErrorSlot::Holds() const {
  std::lock_guard<std::mutex> lock(mu_);
  return err_.has_value();
}

bool ErrorSlot::Fatal() const {
  std::lock_guard<std::mutex> lock(mu_);
  return err_ && !err_->Temporary();
}

void ErrorSlot::Close() {
  std::lock_guard<std::mutex> lock(mu_);
  closed_ = true;
  err_.reset();
}

bool ErrorSlot::Closed() const {
  std::lock_guard<std::mutex> lock(mu_);
  return closed_;
}

}  // namespace tarnway::comms
