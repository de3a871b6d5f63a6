// Decoders of durations, booleans and integers. A value that cannot be read
// is logged and replaced by its default; nothing here stops the caller.
#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "log/log.h"
#include "recordjar/decode/decode.h"
#include "recordjar/internal/forms.h"
#include "text/strings.h"

namespace tarnway::recordjar::decode {
namespace {

constexpr uint64_t kMaxMagnitude = uint64_t{1} << 63;  // |INT64_MIN|

struct Unit {
  std::string_view name;
  uint64_t nanoseconds;
};
constexpr std::array<Unit, 8> kUnits = {{
    {"ns", 1},
    {"us", 1'000},
    {"\u00b5s", 1'000},  // MICRO SIGN
    {"\u03bcs", 1'000},  // GREEK SMALL LETTER MU
    {"ms", 1'000'000},
    {"s", 1'000'000'000},
    {"m", 60'000'000'000},
    {"h", 3'600'000'000'000},
}};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Consumes leading decimal digits of *s into *x; false on overflow.
bool leadingInt(std::string_view* s, uint64_t* x) {
  size_t i = 0;
  *x = 0;
  for (; i < s->size() && isDigit((*s)[i]); ++i) {
    if (*x > kMaxMagnitude / 10) return false;
    *x = *x * 10 + static_cast<uint64_t>((*s)[i] - '0');
    if (*x > kMaxMagnitude) return false;
  }
  s->remove_prefix(i);
  return true;
}

// Consumes the digits of a fraction: *x over *scale. Digits beyond what 63
// bits hold are skipped, since they cannot change the nanoseconds.
void leadingFraction(std::string_view* s, uint64_t* x, double* scale) {
  size_t i = 0;
  bool overflow = false;
  *x = 0;
  *scale = 1;
  for (; i < s->size() && isDigit((*s)[i]); ++i) {
    if (overflow) continue;
    if (*x > (kMaxMagnitude - 1) / 10) {
      overflow = true;
      continue;
    }
    const uint64_t y = *x * 10 + static_cast<uint64_t>((*s)[i] - '0');
    if (y > kMaxMagnitude) {
      overflow = true;
      continue;
    }
    *x = y;
    *scale *= 10;
  }
  s->remove_prefix(i);
}

// A signed sequence of decimal numbers, each with an optional fraction and a
// unit ("1h30m", "-2.5s", "0"). Empty when s is not such a duration or does
// not fit in 64 bits.
std::optional<int64_t> parseDuration(std::string_view s) {
  bool negative = false;
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  if (s == "0") return 0;
  if (s.empty()) return std::nullopt;
  uint64_t total = 0;
  while (!s.empty()) {
    if (!(s[0] == '.' || isDigit(s[0]))) return std::nullopt;
    const size_t before = s.size();
    uint64_t whole = 0;
    if (!leadingInt(&s, &whole)) return std::nullopt;
    const bool has_whole = s.size() != before;
    uint64_t fraction = 0;
    double scale = 1;
    bool has_fraction = false;
    if (!s.empty() && s[0] == '.') {
      s.remove_prefix(1);
      const size_t digits_before = s.size();
      leadingFraction(&s, &fraction, &scale);
      has_fraction = s.size() != digits_before;
    }
    if (!has_whole && !has_fraction) return std::nullopt;
    size_t unit_len = 0;
    while (unit_len < s.size() && s[unit_len] != '.' && !isDigit(s[unit_len])) {
      ++unit_len;
    }
    const std::string_view unit_name = s.substr(0, unit_len);
    s.remove_prefix(unit_len);
    uint64_t unit = 0;
    for (const Unit& u : kUnits) {
      if (u.name == unit_name) unit = u.nanoseconds;
    }
    if (unit == 0) return std::nullopt;
    if (whole > kMaxMagnitude / unit) return std::nullopt;
    uint64_t v = whole * unit;
    if (fraction > 0) {
      // A double is exact enough here: the fraction of an hour is at most
      // 3.6e12 ns.
      v += static_cast<uint64_t>(static_cast<double>(fraction) *
                                 (static_cast<double>(unit) / scale));
      if (v > kMaxMagnitude) return std::nullopt;
    }
    total += v;
    if (total > kMaxMagnitude) return std::nullopt;
  }
  if (negative) return static_cast<int64_t>(0 - total);
  if (total > kMaxMagnitude - 1) return std::nullopt;
  return static_cast<int64_t>(total);
}

// Every white space character removed, everything else lower-cased.
std::string durationForm(std::string_view data) {
  std::string kept;
  kept.reserve(data.size());
  while (!data.empty()) {
    size_t size = 0;
    if (!text::IsSpace(text::DecodeRune(data, &size))) {
      kept.append(data.substr(0, size));
    }
    data.remove_prefix(size);
  }
  return text::ToLower(kept);
}

}  // namespace

std::optional<std::chrono::nanoseconds> ReadDuration(std::string_view data) {
  const std::optional<int64_t> d = parseDuration(durationForm(data));
  if (!d) return std::nullopt;
  return std::chrono::nanoseconds(internal::RoundToSecond(*d));
}

std::chrono::nanoseconds Duration(std::string_view data) {
  const std::optional<int64_t> d = parseDuration(durationForm(data));
  if (!d) {
    const std::chrono::nanoseconds fallback{0};
    log::Warn("Duration field has invalid value {}, using default: {}",
              text::Quote(data), text::DurationString(fallback));
    return fallback;
  }
  return std::chrono::nanoseconds(internal::RoundToSecond(*d));
}

std::optional<bool> ReadBoolean(std::string_view data) {
  const std::string_view v = text::TrimSpace(data);
  if (v.empty()) return true;
  for (std::string_view t : {"1", "t", "T", "true", "TRUE", "True"}) {
    if (v == t) return true;
  }
  for (std::string_view f : {"0", "f", "F", "false", "FALSE", "False"}) {
    if (v == f) return false;
  }
  return std::nullopt;
}

bool Boolean(std::string_view data) {
  if (std::optional<bool> b = ReadBoolean(data)) return *b;
  const std::string_view v = text::TrimSpace(data);
  log::Warn("Boolean field has invalid value {}, using default: {}",
            text::Quote(v), text::BoolString(false));
  return false;
}

namespace {

// True with *value set for a readable decimal integer in range; false for
// anything else, with *value the nearest bound when the digits are only too
// many.
bool readInteger(std::string_view data, std::optional<int64_t>* value) {
  std::string_view digits = data;
  bool negative = false;
  if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) {
    negative = digits[0] == '-';
    digits.remove_prefix(1);
  }
  bool valid = !digits.empty();
  for (char c : digits) valid = valid && isDigit(c);
  if (valid) {
    uint64_t magnitude = 0;
    const uint64_t limit = negative ? kMaxMagnitude : kMaxMagnitude - 1;
    bool overflow = false;
    for (char c : digits) {
      const uint64_t d = static_cast<uint64_t>(c - '0');
      if (magnitude > (limit - d) / 10) {
        overflow = true;
        break;
      }
      magnitude = magnitude * 10 + d;
    }
    if (!overflow) {
      *value = negative ? static_cast<int64_t>(0 - magnitude)
                        : static_cast<int64_t>(magnitude);
      return true;
    }
    // Out of range: the nearest bound is the best guess at what was meant.
    *value = negative ? std::numeric_limits<int64_t>::min()
                      : std::numeric_limits<int64_t>::max();
  }
  return false;
}

}  // namespace

std::optional<int64_t> ReadInteger(std::string_view data) {
  std::optional<int64_t> value;
  if (!readInteger(data, &value)) return std::nullopt;
  return value;
}

int64_t Integer(std::string_view data) {
  std::optional<int64_t> value;
  if (readInteger(data, &value)) return *value;
  const int64_t fallback = value.value_or(0);
  log::Warn("Integer field has invalid value {}, using default: {}",
            text::Quote(data), fallback);
  return fallback;
}

}  // namespace tarnway::recordjar::decode
