// Strips comments, indentation and line breaks from an extended regular
// expression written over several lines. Pure and thread-safe.
#ifndef TARNWAY_TEXT_UNCOMMENT_H_
#define TARNWAY_TEXT_UNCOMMENT_H_

#include <string>
#include <string_view>

namespace tarnway::text {

// The pattern on one line: removes every "#" followed by white space together
// with the rest of its line and the white space before it, the white space at
// the start of each line, and each line end with the white space before it.
// A "#" not followed by white space ("[#]", "#x") is kept.
std::string Uncomment(std::string_view pattern);

}  // namespace tarnway::text

#endif  // TARNWAY_TEXT_UNCOMMENT_H_
