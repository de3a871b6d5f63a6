// Reads a stream one line at a time through a fixed 4096-byte buffer. Lines
// longer than the buffer are gathered in a growing string, so any length
// works. Owned by one reader at a time; not thread-safe.
#ifndef TARNWAY_RECORDJAR_INTERNAL_LINE_READER_H_
#define TARNWAY_RECORDJAR_INTERNAL_LINE_READER_H_

#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>

namespace tarnway::recordjar::internal {

class LineReader {
 public:
  static constexpr size_t kBufferSize = 4096;

  // `in` must outlive the reader.
  explicit LineReader(std::istream& in) : in_(in) {}
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // Stores the next line, its line feed included, in *line and returns true.
  // The last line of the input may lack a line feed. Returns false once the
  // input has reported its end or an error and every byte read before it has
  // been handed out. *line is valid until the next call.
  bool Next(std::string_view* line);

 private:
  // Refills buf_ from the input; sets at_end_ when the input reports its end
  // or an error (a thrown stream failure counts as one).
  void fill();

  std::istream& in_;
  char buf_[kBufferSize];
  size_t pos_ = 0;
  size_t end_ = 0;
  bool at_end_ = false;
  std::string spanning_;  // the line so far when it crosses a refill
};

}  // namespace tarnway::recordjar::internal

#endif  // TARNWAY_RECORDJAR_INTERNAL_LINE_READER_H_
