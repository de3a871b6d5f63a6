// Splits the server's log lines into their parts, so end-to-end tests can
// check messages exactly and tell the long start-up format
// ("2026/01/02 03:04:05.123456 file.cc:12: message") from the short one
// ("2026/01/02 03:04:05 message"). Pure functions.
#ifndef TARNWAY_E2E_SUPPORT_LOG_LINES_H_
#define TARNWAY_E2E_SUPPORT_LOG_LINES_H_

#include <string>
#include <string_view>
#include <vector>

namespace tarnway::e2e {

enum class LogFormat { kLong, kShort, kUnknown };

struct LogLine {
  LogFormat format = LogFormat::kUnknown;
  std::string source;   // "file.cc:12" in the long format, else empty
  std::string message;  // the whole line when the format is unknown
};

// Parses one line (without its line feed).
LogLine ParseLogLine(std::string_view line);

std::vector<LogLine> ParseLogLines(const std::vector<std::string>& lines);

// The messages of the lines, in order.
std::vector<std::string> Messages(const std::vector<LogLine>& lines);

}  // namespace tarnway::e2e

#endif  // TARNWAY_E2E_SUPPORT_LOG_LINES_H_
