#include "text/uncomment.h"

#include <re2/re2.h>

namespace tarnway::text {
namespace {

// A "#" comment with the white space before it, indentation, and line ends
// with the white space before them. A "#" right before a line end is an empty
// comment that ends there: were the line feed taken as the white space after
// the "#", the ".*" would go on to swallow the whole next line.
const RE2& uncommentPattern() {
  static const RE2 pattern(R"((?m)(?:\s*#[\t\f\r ].*$|\s*#\n|^\s+|\s*\n))");
  return pattern;
}

}  // namespace

std::string Uncomment(std::string_view pattern) {
  std::string out(pattern);
  RE2::GlobalReplace(&out, uncommentPattern(), "");
  return out;
}

}  // namespace tarnway::text
