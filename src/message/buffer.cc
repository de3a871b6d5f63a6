#include "message/buffer.h"

namespace tarnway::message {

bool Buffer::startMessage(std::string_view color) {
  if (silent_) return false;
  if (count_ > 0 || !omit_lf_) buf_.push_back('\n');
  buf_.append(color);
  ++count_;
  return true;
}

void Buffer::SendLines(std::string_view lines, int n) {
  if (silent_ || n <= 0) return;
  // The first message of a buffer with omitLF starts without its line feed.
  if (count_ == 0 && omit_lf_ && lines.starts_with('\n')) {
    lines.remove_prefix(1);
  }
  buf_.append(lines);
  count_ += n;
}

bool Buffer::continueMessage() {
  if (silent_) return false;
  if (count_ > 0) {
    if (!buf_.empty() && buf_.back() != '\n') buf_.push_back(' ');
  } else {
    if (!omit_lf_) buf_.push_back('\n');
    count_ = 1;
  }
  return true;
}

bool Buffer::prepareDelivery() {
  if (count_ == 0 && !omit_lf_) return false;
  // Text that does not open with a colour would otherwise show in the
  // colour the last prompt left behind.
  if (!buf_.empty()) {
    bool colored = buf_[0] == '\x1b' ||
                   (buf_.size() > 1 && buf_[0] == '\n' && buf_[1] == '\x1b');
    if (!colored) buf_.insert(0, kReset);
  }
  if (count_ > 0 || !omit_lf_) buf_.push_back('\n');
  return true;
}

}  // namespace tarnway::message
