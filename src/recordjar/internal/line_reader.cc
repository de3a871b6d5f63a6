#include "recordjar/internal/line_reader.h"

#include <cstring>
#include <exception>
#include <istream>

namespace tarnway::recordjar::internal {

bool LineReader::Next(std::string_view* line) {
  spanning_.clear();
  bool spans = false;
  for (;;) {
    if (pos_ < end_) {
      const char* start = buf_ + pos_;
      const size_t avail = end_ - pos_;
      const void* lf = std::memchr(start, '\n', avail);
      if (lf != nullptr) {
        const size_t n = static_cast<const char*>(lf) - start + 1;
        pos_ += n;
        if (!spans) {
          // The common case: the whole line is in the buffer, no copy.
          *line = std::string_view(start, n);
          return true;
        }
        spanning_.append(start, n);
        *line = spanning_;
        return true;
      }
      spanning_.append(start, avail);
      spans = true;
      pos_ = end_;
    }
    if (at_end_) {
      if (spanning_.empty()) return false;
      *line = spanning_;
      return true;
    }
    fill();
  }
}

void LineReader::fill() {
  pos_ = 0;
  end_ = 0;
  // Take what the stream already holds before asking it for more: when
  // fetching more fails, the stream reports nothing of that read, so bytes
  // it had buffered would be lost with it.
  std::streamsize want = sizeof buf_;
  bool reading = false;
  try {
    std::streambuf* source = in_.rdbuf();
    const std::streamsize held = source != nullptr ? source->in_avail() : 0;
    if (held > 0 && held < want) want = held;
    reading = true;
    in_.read(buf_, want);
    end_ = static_cast<size_t>(in_.gcount());
    if (!in_) at_end_ = true;
  } catch (const std::exception&) {
    // A stream set to throw on failure; gcount is only this read's count
    // once the read has started.
    end_ = reading ? static_cast<size_t>(in_.gcount()) : 0;
    at_end_ = true;
  }
}

}  // namespace tarnway::recordjar::internal
