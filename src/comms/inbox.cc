/*
 * Keeps input bytes with a read position and wipes them once used up or replaced.
 */
#include "comms/inbox.h"

#include <utility>

#include "comms/line_buffer.h"

namespace tarnway::comms {

Inbox::~Inbox() { Wipe(bytes_); }

void Inbox::Assign(std::string bytes) {
  Wipe(bytes_);
  bytes_ = std::move(bytes);
  at_ = 0;
}

void Inbox::Take(size_t n) {
  at_ += n;
  // A partial take keeps the bytes.
  if (at_ < bytes_.size()) return;
  Wipe(bytes_);
  bytes_.clear();
  at_ = 0;
}

}  // namespace tarnway::comms
