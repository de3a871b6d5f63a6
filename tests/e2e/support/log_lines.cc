/*
 * Sorts each log line by the fixed-width date and time at its start, then cuts off the prefix that
 * goes with that format. Parsing has no failure result: a line that fits neither format comes back
 * whole and marked unknown. The list functions give one entry per input line.
 */
#include "e2e/support/log_lines.h"

#include <cctype>

namespace tarnway::e2e {
namespace {

// Checks `text` against a shape where '9' stands for any decimal digit.
bool matches(std::string_view text, std::string_view shape) {
  // Longer text passes, so this tests a prefix only.
  if (text.size() < shape.size()) return false;
  for (size_t i = 0; i < shape.size(); ++i) {
    if (shape[i] == '9') {
      if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    } else if (text[i] != shape[i]) {
      return false;
    }
  }
  return true;
}

constexpr std::string_view kDateTime = "9999/99/99 99:99:99";
constexpr std::string_view kMicros = ".999999 ";

}  // namespace

LogLine ParseLogLine(std::string_view line) {
  LogLine out;
  out.message = std::string(line);
  if (!matches(line, kDateTime)) return out;
  std::string_view rest = line.substr(kDateTime.size());
  if (matches(rest, kMicros)) {
    rest.remove_prefix(kMicros.size());
    // The first colon followed by a space ends the source: "file.cc:12: a: b" splits into
    // "file.cc:12" and "a: b".
    size_t colon = rest.find(": ");
    if (colon == std::string_view::npos) return out;
    out.format = LogFormat::kLong;
    out.source = std::string(rest.substr(0, colon));
    out.message = std::string(rest.substr(colon + 2));
    return out;
  }
  // Without the space after the seconds, the line stays unknown.
  if (rest.empty() || rest.front() != ' ') return out;
  out.format = LogFormat::kShort;
  out.message = std::string(rest.substr(1));
  return out;
}

std::vector<LogLine> ParseLogLines(const std::vector<std::string>& lines) {
  std::vector<LogLine> out;
  out.reserve(lines.size());
  for (const auto& line : lines) out.push_back(ParseLogLine(line));
  return out;
}

std::vector<std::string> Messages(const std::vector<LogLine>& lines) {
  std::vector<std::string> out;
  out.reserve(lines.size());
  for (const auto& line : lines) out.push_back(line.message);
  return out;
}

}  // namespace tarnway::e2e
