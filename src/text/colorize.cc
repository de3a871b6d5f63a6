#include "text/colorize.h"

#include <array>
#include <utility>

namespace tarnway::text {
namespace {

// Tag to escape sequence. No tag contains another and no sequence contains a
// tag, so replacing the tags in one left-to-right scan gives the same text as
// replacing each tag in turn.
constexpr std::array<std::pair<std::string_view, std::string_view>, 21>
    kColorTable = {{
        {"[RESET]", "\x1b[0m"},      {"[BOLD]", "\x1b[1m"},
        {"[NORMAL]", "\x1b[22m"},    {"[BLACK]", "\x1b[30m"},
        {"[RED]", "\x1b[31m"},       {"[GREEN]", "\x1b[32m"},
        {"[BROWN]", "\x1b[33m"},     {"[YELLOW]", "\x1b[33m"},
        {"[BLUE]", "\x1b[34m"},      {"[MAGENTA]", "\x1b[35m"},
        {"[CYAN]", "\x1b[36m"},      {"[WHITE]", "\x1b[37m"},
        {"[BGBLACK]", "\x1b[40m"},   {"[BGRED]", "\x1b[41m"},
        {"[BGGREEN]", "\x1b[42m"},   {"[BGBROWN]", "\x1b[43m"},
        {"[BGYELLOW]", "\x1b[43m"},  {"[BGBLUE]", "\x1b[44m"},
        {"[BGMAGENTA]", "\x1b[45m"}, {"[BGCYAN]", "\x1b[46m"},
        {"[BGWHITE]", "\x1b[47m"},
    }};

constexpr size_t kLongestTag = 11;  // "[BGMAGENTA]"

// The escape sequence of the tag at the front of s, or "" when none is.
std::string_view tagAt(std::string_view s) {
  size_t close = s.substr(0, kLongestTag).find(']');
  if (close == std::string_view::npos) return {};
  std::string_view tag = s.substr(0, close + 1);
  for (const auto& [name, sequence] : kColorTable) {
    if (name == tag) return sequence;
  }
  return {};
}

}  // namespace

std::string Colorize(std::string_view in) {
  if (in.find(']') == std::string_view::npos) return std::string(in);
  std::string out;
  out.reserve(in.size());
  size_t done = 0;  // in[0, done) is copied or replaced.
  for (size_t open = in.find('['); open != std::string_view::npos;
       open = in.find('[', open + 1)) {
    std::string_view sequence = tagAt(in.substr(open));
    if (sequence.empty()) continue;
    out.append(in.substr(done, open - done));
    out.append(sequence);
    done = in.find(']', open) + 1;
    open = done - 1;
  }
  out.append(in.substr(done));
  return out;
}

}  // namespace tarnway::text
