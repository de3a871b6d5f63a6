/*
 * Joins words into an English list and title-cases the first code point of a text with the UTF-8
 * helpers.
 */
#include "text/list.h"

#include "text/strings.h"

namespace tarnway::text {

std::string List(const std::vector<std::string>& items) {
  if (items.empty()) return "";
  if (items.size() == 1) return items[0];
  std::string out;
  for (size_t i = 0; i + 1 < items.size(); ++i) {
    if (i > 0) out += ", ";
    out += items[i];
  }
  out += " and ";
  out += items.back();
  return out;
}

std::string TitleFirst(std::string_view s) {
  size_t size = 0;
  char32_t c = DecodeRune(s, &size);
  // An empty text or one that starts with an invalid byte is returned whole; encoding U+FFFD would
  // replace that byte.
  if (size == 0 || (c == 0xFFFD && size == 1)) return std::string(s);
  std::string out;
  out.reserve(s.size() + 2);
  AppendRune(&out, ToTitleRune(c));
  out.append(s.substr(size));
  return out;
}

}  // namespace tarnway::text
