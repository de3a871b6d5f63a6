/*
 * Changes the error and the closed flag under the lock and mirrors both in one atomic byte, which
 * the yes-or-no questions load.
 */
#include "comms/error_slot.h"

#include <utility>

namespace tarnway::comms {

std::optional<has::Error> ErrorSlot::Look() const {
  if (state_.load(std::memory_order_acquire) == 0) return std::nullopt;
  sync::MutexLock lock(mu_);
  return err_;
}

bool ErrorSlot::Record(has::Error err) {
  sync::MutexLock lock(mu_);
  if (closed_ || err_) return false;
  // A temporary error gives 1, a lasting one 3.
  const uint8_t state = err.Temporary() ? kHolds : kHolds | kFatal;
  err_ = std::move(err);
  state_.store(state, std::memory_order_release);
  return true;
}

bool ErrorSlot::Holds() const {
  return (state_.load(std::memory_order_acquire) & kHolds) != 0;
}

bool ErrorSlot::Fatal() const {
  return (state_.load(std::memory_order_acquire) & kFatal) != 0;
}

void ErrorSlot::Close() {
  sync::MutexLock lock(mu_);
  closed_ = true;
  err_.reset();
  // Replaces the error bits, so Fatal turns false; code that must stop writing asks Closed too.
  state_.store(kClosed, std::memory_order_release);
}

bool ErrorSlot::Closed() const {
  return (state_.load(std::memory_order_acquire) & kClosed) != 0;
}

}  // namespace tarnway::comms
