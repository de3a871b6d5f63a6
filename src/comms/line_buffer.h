// LineBuffer: assembles input lines of at most 512 bytes, line feed
// included, in one fixed 512-byte buffer. A line is handed out in place, not
// copied; the owner wipes it when handled (Done). Owned by the connection's
// I/O thread.
#ifndef TARNWAY_COMMS_LINE_BUFFER_H_
#define TARNWAY_COMMS_LINE_BUFFER_H_

#include <cstddef>
#include <span>
#include <string_view>

namespace tarnway::comms {

class LineBuffer {
 public:
  static constexpr size_t kSize = 512;

  enum class Status {
    kNeedMore,  // in is used up and no line is complete
    kLine,      // Line() ends with the line feed
    kTooLong,   // Line() is 512 bytes without a line feed
  };

  LineBuffer() = default;
  ~LineBuffer();
  LineBuffer(const LineBuffer&) = delete;
  LineBuffer& operator=(const LineBuffer&) = delete;

  // Moves bytes from the front of in into the buffer until a line is
  // complete or the buffer is full. After kLine or kTooLong call Done before
  // the next Take.
  Status Take(std::string_view& in);
  // The line so far (the whole line after kLine or kTooLong).
  std::span<char> Line() { return {buf_, len_}; }
  bool Empty() const { return len_ == 0; }
  // Wipes the buffer for the next line.
  void Done();

  // Drops bytes from the front of in up to and including the next line
  // feed (the rest of an over-long line); true when the line feed came.
  static bool Skip(std::string_view& in);

 private:
  char buf_[kSize] = {};
  size_t len_ = 0;
};

// Overwrites the bytes with zeros.
void Wipe(std::span<char> bytes);

}  // namespace tarnway::comms

#endif  // TARNWAY_COMMS_LINE_BUFFER_H_
