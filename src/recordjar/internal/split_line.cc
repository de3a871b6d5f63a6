#include "recordjar/internal/split_line.h"

#include <re2/re2.h>

#include "text/uncomment.h"

namespace tarnway::recordjar::internal {
namespace {

// The field-name prefix of a line. The data part of the line pattern,
// \s*(.*?)$, is only "skip the white space": doing that by hand leaves RE2
// a pattern it can match in one pass, about ten times faster than the whole
// line pattern with its two groups, for the same groups.
constexpr std::string_view kNamePrefix = R"(
  \s*             # white space before the name,
  ([^\s:]+)       # the name: neither white space nor colons,
  :               # and a colon right after it
)";

// Compiled once. Latin-1 mode matches byte by byte, so invalid UTF-8 still
// matches; for valid UTF-8 the result is the same, because \s is ASCII and
// no byte of a multi-byte sequence is white space or a colon.
const RE2& namePrefix() {
  static const RE2* const re = [] {
    RE2::Options options;
    options.set_encoding(RE2::Options::EncodingLatin1);
    options.set_log_errors(false);
    return new RE2(text::Uncomment(kNamePrefix), options);
  }();
  return *re;
}

// RE2's \s.
bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

}  // namespace

void SplitLine(std::string_view line, std::string_view* name,
               std::string_view* data) {
  re2::StringPiece rest(line.data(), line.size());
  re2::StringPiece group;
  if (RE2::Consume(&rest, namePrefix(), &group)) {
    *name = std::string_view(group.data(), group.size());
  } else {
    *name = {};
    rest = re2::StringPiece(line.data(), line.size());
  }
  size_t skip = 0;
  while (skip < rest.size() && isSpace(rest[skip])) ++skip;
  *data = std::string_view(rest.data() + skip, rest.size() - skip);
}

}  // namespace tarnway::recordjar::internal
