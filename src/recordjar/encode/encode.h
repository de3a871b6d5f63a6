// Encoders of record-jar field values, the inverse of decode: each returns
// the bytes to store as a field's data. Mappings are written sorted by
// item. Pure and thread-safe.
#ifndef TARNWAY_RECORDJAR_ENCODE_ENCODE_H_
#define TARNWAY_RECORDJAR_ENCODE_ENCODE_H_

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tarnway::recordjar::encode {

// The delimiter every writer puts between a pair's name and value: U+2192
// RIGHTWARDS ARROW.
inline constexpr char32_t kPairDelimiter = U'\u2192';

// The text with all white space removed and letters upper-cased.
std::string Keyword(std::string_view text);

// Items in keyword form, empty ones and duplicates dropped, sorted, joined
// with one space.
std::string KeywordList(const std::vector<std::string>& items);

// "NAME<delimiter>VALUE" items (or "NAME" when the value is empty) in keyword
// form, sorted, joined with one space; entries with an empty name dropped.
std::string PairList(const std::map<std::string, std::string>& pairs,
                     char32_t delimiter);

// Items trimmed, joined with "\n: " so each goes on its own line when written.
std::string StringList(const std::vector<std::string>& items);

// "NAME<delimiter>text" items (or "NAME" when the text is empty), the name in
// keyword form and the text trimmed, sorted, joined with "\n: "; entries with
// an empty name dropped.
std::string KeyedStringList(const std::map<std::string, std::string>& items,
                            char32_t delimiter);

// The bytes without surrounding white space, line feeds excepted.
std::string Bytes(std::string_view data);

// The text without any surrounding white space.
std::string String(std::string_view text);

// Whole seconds as hours, minutes and seconds, zero units left out: "1h",
// "1h30m", "1h30s", "2m", "45s", "0s".
std::string Duration(std::chrono::nanoseconds d);

// RFC 1123 in UTC with a numeric zone: "Sun, 20 Dec 2026 11:26:55 +0000".
std::string DateTime(std::chrono::sys_seconds t);

// "TRUE" or "FALSE".
std::string Boolean(bool b);

// Decimal digits, "-" before a negative value.
std::string Integer(int64_t i);

}  // namespace tarnway::recordjar::encode

#endif  // TARNWAY_RECORDJAR_ENCODE_ENCODE_H_
