// Decoders of record-jar field values: each turns a field's raw bytes into a
// typed value. They never fail: Integer, Boolean, Duration and DateTime log
// one line on a value they cannot read and return a default; the list and
// keyword decoders drop what does not fit. Pure and thread-safe.
#ifndef TARNWAY_RECORDJAR_DECODE_DECODE_H_
#define TARNWAY_RECORDJAR_DECODE_DECODE_H_

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnway::recordjar::decode {

// The data with all white space removed and letters upper-cased.
std::string Keyword(std::string_view data);

// Items split at white space, each in keyword form; distinct, sorted.
std::vector<std::string> KeywordList(std::string_view data);

// Items "NAME<sep>VALUE" split at white space (a leading "!" belongs to the
// name); names and values in keyword form. Empty names and later duplicate
// names are dropped; an item without a separator has an empty value.
std::map<std::string, std::string> PairList(std::string_view data);

// Items split at every ":", trimmed; empty items dropped; order kept.
std::vector<std::string> StringList(std::string_view data);

// Items "NAME<sep>text" split at every ":"; the name in keyword form, the
// text trimmed with its case and inner spacing kept. Empty names and later
// duplicate names are dropped.
std::map<std::string, std::string> KeyedStringList(std::string_view data);

// The data without surrounding white space, line feeds excepted.
std::string Bytes(std::string_view data);

// The data without any surrounding white space.
std::string String(std::string_view data);

// A duration such as "1h30m" or "2.5 S" (white space ignored, any case),
// rounded to whole seconds. Logs and returns 0 when it cannot be read.
std::chrono::nanoseconds Duration(std::string_view data);

// An RFC 1123 date-time with a numeric zone ("Sun, 20 Dec 2026 11:26:55
// +0000") or a zone abbreviation ("... UTC"), in UTC. Logs and returns the
// current time truncated to seconds when it cannot be read.
std::chrono::sys_seconds DateTime(std::string_view data);

// Empty, 1, t, T, true, TRUE, True are true; 0, f, F, false, FALSE, False are
// false. Anything else logs and returns false.
bool Boolean(std::string_view data);

// A decimal integer with an optional sign; nothing is trimmed. Logs and
// returns 0 when unreadable, the nearest bound when out of range.
int64_t Integer(std::string_view data);

// As Duration, Boolean and Integer, without a log line: empty when the data
// cannot be read (for ReadInteger also when it is out of range), so a caller
// with a default of its own can use that.
std::optional<std::chrono::nanoseconds> ReadDuration(std::string_view data);
std::optional<bool> ReadBoolean(std::string_view data);
std::optional<int64_t> ReadInteger(std::string_view data);

// True for a character that separates a pair's name from its value: anything
// but a decimal digit, a letter, white space, '-' or '_'.
bool IsSeparator(char32_t c);

}  // namespace tarnway::recordjar::decode

#endif  // TARNWAY_RECORDJAR_DECODE_DECODE_H_
