#include "has/shared_lines.h"

#include <algorithm>

namespace tarnway::has {
namespace {

// A line a fold leaves alone (see text::Fold): words of printable ASCII
// with single spaces between them.
bool plainLine(std::string_view line) {
  if (line.empty() || line.front() == ' ' || line.back() == ' ') return false;
  char before = 'x';
  for (char c : line) {
    const auto b = static_cast<unsigned char>(c);
    if (b < ' ' || b >= 0x7F) return false;
    if (b == ' ' && before == ' ') return false;
    before = c;
  }
  return true;
}

}  // namespace

SharedLines::SharedLines(std::string lines) : lf_(std::move(lines)) {
  crlf_.reserve(lf_.size() + lf_.size() / 8);
  // Text before the first line feed belongs to no entry: never shared.
  if (!lf_.empty() && lf_.front() != '\n') plain_ = false;
  size_t at = lf_.find('\n');
  while (at != std::string::npos) {
    const size_t next = lf_.find('\n', at + 1);
    const std::string_view entry = std::string_view(lf_).substr(
        at + 1, (next == std::string::npos ? lf_.size() : next) - at - 1);
    lf_starts_.push_back(at);
    crlf_starts_.push_back(crlf_.size());
    crlf_.append("\r\n");
    crlf_.append(entry);
    plain_ = plain_ && plainLine(entry);
    longest_ = std::max(longest_, entry.size());
    at = next;
  }
  lf_starts_.push_back(lf_.size());
  crlf_starts_.push_back(crlf_.size());
}

}  // namespace tarnway::has
