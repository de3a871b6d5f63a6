/*
 * Installs itself as the log's sink and stores each line under a mutex, so threads may log while a
 * test reads. Messages and Contains work on copies taken through Lines.
 */
#include "testing/log_capture.h"

#include "log/log.h"

namespace tarnway::testing {

LogCapture::LogCapture() {
  log::SetSink([this](std::string_view line) {
    std::lock_guard<std::mutex> lock(mu_);
    lines_.emplace_back(line);
  });
}

// The sink holds a pointer to this object, so it is removed before the members go.
LogCapture::~LogCapture() { log::SetSink(nullptr); }

std::vector<std::string> LogCapture::Lines() const {
  std::lock_guard<std::mutex> lock(mu_);
  return lines_;
}

std::vector<std::string> LogCapture::Messages() const {
  std::vector<std::string> out;
  for (std::string line : Lines()) {
    if (!line.empty() && line.back() == '\n') line.pop_back();
    // "YYYY/MM/DD HH:MM:SS" then either " msg" or ".uuuuuu file:line: msg".
    size_t pos = 19;
    // The date, a space and the time take 10 + 1 + 8 = 19 characters. Without a ": " the message
    // is empty.
    if (line.size() > pos && line[pos] == '.') {
      size_t colon = line.find(": ", pos);
      pos = colon == std::string::npos ? line.size() : colon + 2;
    } else if (line.size() > pos) {
      pos += 1;
    }
    out.push_back(pos <= line.size() ? line.substr(pos) : std::string());
  }
  return out;
}

bool LogCapture::Contains(const std::string& text) const {
  for (const auto& m : Messages())
    if (m.find(text) != std::string::npos) return true;
  return false;
}

void LogCapture::Clear() {
  std::lock_guard<std::mutex> lock(mu_);
  lines_.clear();
}

}  // namespace tarnway::testing
