// Colour tags such as "[RED]" and "[RESET]" turned into ANSI escape
// sequences. Pure and thread-safe.
#ifndef TARNWAY_TEXT_COLORIZE_H_
#define TARNWAY_TEXT_COLORIZE_H_

#include <string>
#include <string_view>

namespace tarnway::text {

// A copy of in with every known colour tag replaced by its escape sequence.
// Tags are matched exactly and case-sensitively; unknown tags ("[Red]",
// "[PINK]") are left as they are. Returns at once for text without "]".
std::string Colorize(std::string_view in);

}  // namespace tarnway::text

#endif  // TARNWAY_TEXT_COLORIZE_H_
