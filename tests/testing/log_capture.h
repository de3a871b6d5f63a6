// Captures log entries for the life of the object, for tests that check what
// was logged. Messages are kept without the date, time and source prefix.
#ifndef TARNWAY_TESTING_LOG_CAPTURE_H_
#define TARNWAY_TESTING_LOG_CAPTURE_H_

#include <mutex>
#include <string>
#include <vector>

namespace tarnway::testing {

class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // Whole lines as written, prefixes and line feeds included.
  std::vector<std::string> Lines() const;
  // The messages only: each line without its date/time/source prefix and
  // without its line feed.
  std::vector<std::string> Messages() const;
  // True when some message contains the text.
  bool Contains(const std::string& text) const;
  void Clear();

 private:
  mutable std::mutex mu_;
  std::vector<std::string> lines_;
};

}  // namespace tarnway::testing

#endif  // TARNWAY_TESTING_LOG_CAPTURE_H_
