/*
 * Collects raw input into a fixed buffer until Take reports a line or a full buffer. The owner
 * then calls Done, and after an over-long line uses Skip to drop the rest.
 */
#include "comms/line_buffer.h"

#include <algorithm>
#include <cstring>

namespace tarnway::comms {

void Wipe(std::span<char> bytes) {
  // A volatile pointer keeps the compiler from dropping the stores as dead.
  volatile char* p = bytes.data();
  for (size_t i = 0; i < bytes.size(); ++i) p[i] = 0;
}

LineBuffer::~LineBuffer() { Wipe(buf_); }

LineBuffer::Status LineBuffer::Take(std::string_view& in) {
  // With 510 bytes held and "abc\n" arriving, only "ab" fits: the result is kTooLong and "c\n"
  // stays in the input.
  const size_t room = kSize - len_;
  const size_t look = std::min(room, in.size());
  const void* lf = std::memchr(in.data(), '\n', look);
  const size_t n =
      lf ? static_cast<size_t>(static_cast<const char*>(lf) - in.data()) + 1
         : look;
  std::memcpy(buf_ + len_, in.data(), n);
  len_ += n;
  in.remove_prefix(n);
  // Tested first, so a line feed in byte 512 still makes a valid line.
  if (lf) return Status::kLine;
  if (len_ == kSize) return Status::kTooLong;
  return Status::kNeedMore;
}

void LineBuffer::Done() {
  Wipe(std::span<char>(buf_, len_));
  len_ = 0;
}

bool LineBuffer::Skip(std::string_view& in) {
  const void* lf = std::memchr(in.data(), '\n', in.size());
  if (!lf) {
    in.remove_prefix(in.size());
    return false;
  }
  in.remove_prefix(
      static_cast<size_t>(static_cast<const char*>(lf) - in.data()) + 1);
  return true;
}

}  // namespace tarnway::comms
