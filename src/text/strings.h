// Small UTF-8 text helpers shared by every package: Unicode white space,
// trimming, splitting at white space, simple case mapping, decoding and
// encoding one code point, and the print forms of quoted texts, durations and
// booleans. Texts are UTF-8 bytes; invalid bytes never fail. All functions are
// pure and thread-safe.
#ifndef TARNWAY_TEXT_STRINGS_H_
#define TARNWAY_TEXT_STRINGS_H_

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tarnway::text {

// True for the 25 code points with the Unicode White_Space property.
bool IsSpace(char32_t c);

// The text without Unicode white space at both ends / the start / the end.
// The result views the argument.
std::string_view TrimSpace(std::string_view s);
std::string_view TrimLeftSpace(std::string_view s);
std::string_view TrimRightSpace(std::string_view s);

// The pieces of s between runs of Unicode white space, in order; none for a
// text of only white space. The pieces view the argument.
std::vector<std::string_view> SplitSpace(std::string_view s);
// The same into pieces (emptied first), so a caller may reuse its storage.
void SplitSpaceInto(std::string_view s, std::vector<std::string_view>& pieces);

// Simple (one to one) Unicode case mapping of every code point. Invalid
// UTF-8 bytes are copied unchanged.
std::string ToUpper(std::string_view s);
std::string ToLower(std::string_view s);

// Simple Unicode upper, lower and title case of one code point; code points
// without a mapping are returned as they are.
char32_t ToUpperRune(char32_t c);
char32_t ToLowerRune(char32_t c);
char32_t ToTitleRune(char32_t c);

// Decodes the code point at the front of s and stores its length in bytes in
// *size. An invalid or cut-off sequence gives U+FFFD with *size 1; an empty s
// gives 0 with *size 0. Overlong forms and surrogates are invalid.
char32_t DecodeRune(std::string_view s, size_t* size);

// Decodes the code point at the end of s, as DecodeRune does at the front.
char32_t DecodeLastRune(std::string_view s, size_t* size);

// Appends the UTF-8 encoding of c; surrogates and values above U+10FFFF are
// written as U+FFFD.
void AppendRune(std::string* out, char32_t c);

// The text in double quotes with \" \\ \a \b \f \n \r \t \v escapes, \xNN for
// other control bytes and invalid bytes, and \uNNNN or \UNNNNNNNN for code
// points that do not print. For log lines and error messages.
std::string Quote(std::string_view s);

// The compact unit form of a duration, largest unit first, trailing zeros of
// the fraction dropped: "0s", "250ns", "1.5µs", "1.250731ms", "1.5s", "1m0s",
// "1h30m0s", "-2s".
std::string DurationString(std::chrono::nanoseconds d);

// "true" or "false".
std::string BoolString(bool b);

}  // namespace tarnway::text

#endif  // TARNWAY_TEXT_STRINGS_H_
