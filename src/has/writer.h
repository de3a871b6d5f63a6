// The output side of a connection, as the front end and the Player attribute
// see it, and the small error type that connections and front ends report.
// Header only, no dependencies. A Writer's owner decides its lifetime: hold it
// through the std::shared_ptr it was handed out with.
#ifndef TARNWAY_HAS_WRITER_H_
#define TARNWAY_HAS_WRITER_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace tarnway::has {

// What kind of failure an Error is. The connection picks its farewell and its
// log line by kind; callers elsewhere only need Temporary().
enum class ErrorKind : uint8_t {
  kNetwork,      // any other network failure (reset, broken pipe, overflow)
  kEndOfStream,  // the remote end closed the connection
  kTimeout,      // a read or write deadline passed
  kServerFull,   // no player slot was free
  kClosed,       // the front end was closed ("frontend closed")
};

// An error with its text. Time-outs, a full server and a closed front end are
// temporary: the connection still sends its farewell texts after them. End of
// stream and network failures are not: nothing more is sent. A plain value.
class Error {
 public:
  Error(ErrorKind kind, std::string text)
      : kind_(kind), text_(std::move(text)) {}

  ErrorKind Kind() const { return kind_; }
  const std::string& Text() const { return text_; }
  bool Temporary() const {
    return kind_ == ErrorKind::kTimeout || kind_ == ErrorKind::kServerFull ||
           kind_ == ErrorKind::kClosed;
  }

 private:
  ErrorKind kind_;
  std::string text_;
};

// What a Write did: the number of bytes taken and the error, if any.
struct WriteResult {
  size_t written = 0;
  std::optional<Error> err;
};

// A byte sink. A connection's Writer is thread-safe and never blocks on the
// network: any thread may write to any player.
class Writer {
 public:
  virtual ~Writer() = default;
  virtual WriteResult Write(std::string_view bytes) = 0;
};

}  // namespace tarnway::has

#endif  // TARNWAY_HAS_WRITER_H_
