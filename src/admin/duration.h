// Durations as operators type them for bans and the shutdown countdown:
// whole numbers with units w (weeks), d, h, m and s, run together ("30m",
// "7d", "1d12h"), in any case. Pure and thread-safe.
#ifndef TARNWAY_ADMIN_DURATION_H_
#define TARNWAY_ADMIN_DURATION_H_

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace tarnway::admin {

// The longest duration read: ten years, so a date far off cannot overflow.
inline constexpr std::chrono::seconds kMaxDuration{10LL * 366 * 24 * 3600};

// The duration the word reads as; empty when it does not read (no unit, an
// unknown unit, nothing but a unit), is zero, or is longer than
// kMaxDuration.
std::optional<std::chrono::seconds> ParseDuration(std::string_view word);

// Whether the word looks meant as a duration: it begins with a digit. A
// word that does while ParseDuration refuses it is a mistyped duration.
bool LooksLikeDuration(std::string_view word);

// The duration in the units ParseDuration reads, largest first, zero units
// left out: "7d", "1d12h", "10s"; "0s" for zero or less.
std::string DurationText(std::chrono::seconds d);

// What an answer says of a bad duration.
std::string BadDurationText(std::string_view word);

}  // namespace tarnway::admin

#endif  // TARNWAY_ADMIN_DURATION_H_
