/*
 * Cuts lines out of a fixed buffer, refilling it from the connection when no line feed is found.
 * Results point into that buffer, so the next call may overwrite them.
 */
#include "comms/line_reader.h"

#include <cstring>

namespace tarnway::comms {

void Wipe(std::span<char> bytes) {
  // A volatile pointer keeps the compiler from dropping the stores as dead.
  volatile char* p = bytes.data();
  for (size_t i = 0; i < bytes.size(); ++i) p[i] = 0;
}

LineReader::~LineReader() { Wipe(buf_); }

LineReader::Result LineReader::ReadLine(
    std::chrono::steady_clock::time_point deadline) {
  // Bytes already searched are not searched again after a refill.
  size_t scanned = begin_;
  for (;;) {
    if (void* lf = std::memchr(buf_ + scanned, '\n', end_ - scanned)) {
      size_t stop = static_cast<char*>(lf) - buf_ + 1;
      std::span<char> line(buf_ + begin_, stop - begin_);
      begin_ = stop;
      return {Status::kLine, line, std::nullopt};
    }
    // Only possible with begin_ at 0, so the span covers the whole buffer.
    if (end_ - begin_ == kSize) {
      std::span<char> all(buf_, kSize);
      begin_ = end_ = 0;
      return {Status::kTooLong, all, std::nullopt};
    }
    if (begin_ > 0) {  // make room at the back
      size_t left = end_ - begin_;
      std::memmove(buf_, buf_ + begin_, left);
      // With begin_ 100 and end_ 512, 412 bytes move to the front and the stale last 100 are
      // zeroed.
      Wipe(std::span<char>(buf_ + left, end_ - left));
      begin_ = 0;
      end_ = left;
    }
    scanned = end_;
    ReadResult r =
        conn_.Read(std::span<char>(buf_ + end_, kSize - end_), deadline);
    if (r.err) {
      std::span<char> partial(buf_ + begin_, end_ - begin_);
      begin_ = end_ = 0;
      return {Status::kError, partial, std::move(r.err)};
    }
    end_ += r.n;
  }
}

}  // namespace tarnway::comms
