#include "comms/telnet/terminal.h"

#include <cctype>
#include <charconv>

namespace tarnway::comms::telnet {
namespace {

// Printable ASCII only, upper case, at most kMaxName bytes: names are
// compared and logged, and come from the other end.
std::string tidy(std::string_view name) {
  std::string out;
  for (char c : name) {
    if (out.size() == Terminal::kMaxName) break;
    unsigned char u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u < 0x7f)
      out.push_back(static_cast<char>(std::toupper(u)));
  }
  return out;
}

std::optional<uint32_t> mttsFlags(const std::string& name) {
  constexpr std::string_view kPrefix = "MTTS ";
  if (name.size() <= kPrefix.size() || name.compare(0, kPrefix.size(), kPrefix))
    return std::nullopt;
  uint32_t flags = 0;
  const char* begin = name.data() + kPrefix.size();
  const char* end = name.data() + name.size();
  auto [p, ec] = std::from_chars(begin, end, flags);
  if (ec != std::errc() || p != end) return std::nullopt;
  return flags;
}

}  // namespace

bool Terminal::Ask() {
  if (asks_ >= kMaxAsks) return false;
  ++asks_;
  return true;
}

bool Terminal::Answer(std::string_view raw) {
  if (done_) return false;
  std::string name = tidy(raw);
  ++answers_;
  if (answers_ > 1 && name == last_) {
    // One name given twice: a plain terminal, not an MTTS client.
    if (answers_ == 2) type_ = name;
    done_ = true;
    return false;
  }
  if (auto flags = mttsFlags(name)) {
    mtts_ = flags;
    done_ = true;
    return false;
  }
  if (answers_ == 1) {
    client_ = name;
  } else if (answers_ == 2) {
    type_ = name;
  }
  last_ = std::move(name);
  if (answers_ >= kMaxAsks) done_ = true;
  return !done_;
}

bool Terminal::NoColour() const {
  if (mtts_) return (*mtts_ & kMttsAnsi) == 0 || (*mtts_ & kMttsScreenReader);
  return client_ == "DUMB" || type_ == "DUMB";
}

}  // namespace tarnway::comms::telnet
