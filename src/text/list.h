// English lists of words and capitalising the first letter of a text. Pure
// and thread-safe.
#ifndef TARNWAY_TEXT_LIST_H_
#define TARNWAY_TEXT_LIST_H_

#include <string>
#include <string_view>
#include <vector>

namespace tarnway::text {

// "" for no items, the item for one, else "a, b and c" (no comma before
// "and").
std::string List(const std::vector<std::string>& items);

// s with only its first code point mapped to Unicode title case.
std::string TitleFirst(std::string_view s);

}  // namespace tarnway::text

#endif  // TARNWAY_TEXT_LIST_H_
