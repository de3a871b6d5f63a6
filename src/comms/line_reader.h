// LineReader: reads lines of at most 512 bytes, line feed included, through
// one fixed 512-byte buffer. A line is handed out in place, not copied; the
// caller wipes it. Bytes the reader moves or drops are wiped too. Owned by
// the connection's thread.
#ifndef TARNWAY_COMMS_LINE_READER_H_
#define TARNWAY_COMMS_LINE_READER_H_

#include <chrono>
#include <cstddef>
#include <optional>
#include <span>

#include "comms/connection.h"
#include "has/writer.h"

namespace tarnway::comms {

class LineReader {
 public:
  static constexpr size_t kSize = 512;

  enum class Status {
    kLine,     // data ends with the line feed
    kTooLong,  // data is 512 bytes without a line feed
    kError,    // err is set; data is what was read before it
  };
  struct Result {
    Status status;
    std::span<char> data;  // in the reader's buffer, valid until the next call
    std::optional<has::Error> err;
  };

  // conn must outlive the reader.
  explicit LineReader(Connection& conn) : conn_(conn) {}
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // Reads up to and including the next line feed, or until the buffer is
  // full, waiting until the deadline.
  Result ReadLine(std::chrono::steady_clock::time_point deadline);

 private:
  Connection& conn_;
  char buf_[kSize] = {};
  size_t begin_ = 0;  // first unread byte
  size_t end_ = 0;    // end of what was read
};

// Overwrites the bytes with zeros.
void Wipe(std::span<char> bytes);

}  // namespace tarnway::comms

#endif  // TARNWAY_COMMS_LINE_READER_H_
