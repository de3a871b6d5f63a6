// Decoder of RFC 1123 date-times, with a numeric zone offset or a zone
// abbreviation. A value that cannot be read is logged and replaced by the
// current time.
#include <array>
#include <chrono>
#include <optional>
#include <string_view>

#include "log/log.h"
#include "recordjar/decode/decode.h"
#include "recordjar/encode/encode.h"
#include "text/strings.h"

namespace tarnway::recordjar::decode {
namespace {

using std::chrono::sys_seconds;

constexpr std::array<std::string_view, 7> kDays = {"Sun", "Mon", "Tue", "Wed",
                                                   "Thu", "Fri", "Sat"};
constexpr std::array<std::string_view, 12> kMonths = {
    "Jan", "Feb", "Mar", "Apr", "May", "Jun",
    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

enum class Zone { kNumeric, kAbbreviation };

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }

char lowerAscii(char c) { return isUpper(c) ? static_cast<char>(c + 32) : c; }

// A cursor over the text being parsed; every method consumes on success.
class Scanner {
 public:
  explicit Scanner(std::string_view s) : s_(s) {}

  bool AtEnd() const { return s_.empty(); }

  bool Literal(char c) {
    if (s_.empty() || s_[0] != c) return false;
    s_.remove_prefix(1);
    return true;
  }

  // At least one blank.
  bool Blanks() {
    if (s_.empty() || s_[0] != ' ') return false;
    while (!s_.empty() && s_[0] == ' ') s_.remove_prefix(1);
    return true;
  }

  // Exactly `min` digits, or up to `max` when more follow.
  bool Number(int min, int max, int* out) {
    int n = 0;
    *out = 0;
    while (n < max && n < static_cast<int>(s_.size()) && isDigit(s_[n])) {
      *out = *out * 10 + (s_[n] - '0');
      ++n;
    }
    if (n < min) return false;
    s_.remove_prefix(n);
    return true;
  }

  // One of the names, ASCII case ignored; *index is its position.
  template <size_t N>
  bool Name(const std::array<std::string_view, N>& names, int* index) {
    for (size_t i = 0; i < N; ++i) {
      const std::string_view name = names[i];
      if (s_.size() < name.size()) continue;
      bool same = true;
      for (size_t j = 0; j < name.size(); ++j) {
        same = same && lowerAscii(s_[j]) == lowerAscii(name[j]);
      }
      if (same) {
        s_.remove_prefix(name.size());
        *index = static_cast<int>(i);
        return true;
      }
    }
    return false;
  }

  // A fraction of a second after the seconds ("05.123"); ignored, since the
  // result is whole seconds.
  void Fraction() {
    if (s_.size() >= 2 && (s_[0] == '.' || s_[0] == ',') && isDigit(s_[1])) {
      size_t n = 1;
      while (n < s_.size() && isDigit(s_[n])) ++n;
      s_.remove_prefix(n);
    }
  }

  // "+hhmm" or "-hhmm" into seconds east of UTC.
  bool NumericZone(int* offset) {
    if (s_.size() < 5 || (s_[0] != '+' && s_[0] != '-')) return false;
    const int sign = s_[0] == '-' ? -1 : 1;
    s_.remove_prefix(1);
    int hh = 0;
    int mm = 0;
    if (!Number(2, 2, &hh) || !Number(2, 2, &mm)) return false;
    if (hh > 24 || mm > 60) return false;
    *offset = sign * (hh * 3600 + mm * 60);
    return true;
  }

  // "UTC", "GMT" with an optional whole-hour offset ("GMT+3"), or another
  // upper-case abbreviation of three to five letters (four and five ending
  // in T). Abbreviations other than GMT carry no offset we could know, so
  // they read as UTC, as the server itself runs in UTC.
  bool ZoneAbbreviation(int* offset) {
    *offset = 0;
    if (s_.starts_with("UTC")) {
      s_.remove_prefix(3);
      return true;
    }
    if (s_.starts_with("GMT")) {
      s_.remove_prefix(3);
      gmtOffset(offset);
      return true;
    }
    if (s_.starts_with("ChST") || s_.starts_with("MeST")) {
      s_.remove_prefix(4);
      return true;
    }
    size_t upper = 0;
    while (upper < s_.size() && upper < 6 && isUpper(s_[upper])) ++upper;
    const bool ok = upper == 3 ||
                    (upper == 4 && (s_[3] == 'T' || s_.starts_with("WITA"))) ||
                    (upper == 5 && s_[4] == 'T');
    if (ok) s_.remove_prefix(upper);
    return ok;
  }

 private:
  // "+3" or "-10" after GMT, -23 to +23 hours; left alone when it is not.
  void gmtOffset(int* offset) {
    if (s_.size() < 2 || (s_[0] != '+' && s_[0] != '-') || !isDigit(s_[1])) {
      return;
    }
    const int sign = s_[0] == '-' ? -1 : 1;
    size_t n = 1;
    int hours = 0;
    while (n < s_.size() && isDigit(s_[n]) && hours < 100) {
      hours = hours * 10 + (s_[n] - '0');
      ++n;
    }
    if (hours > 23 || (n < s_.size() && isDigit(s_[n]))) return;
    s_.remove_prefix(n);
    *offset = sign * hours * 3600;
  }

  std::string_view s_;
};

// "Sun, 20 Dec 2026 11:26:55 +0000" (kNumeric) or "... UTC"
// (kAbbreviation). The weekday is read but, as it adds nothing, not checked
// against the date.
std::optional<sys_seconds> parseRfc1123(std::string_view s, Zone zone) {
  Scanner in(s);
  int weekday = 0, day = 0, month = 0, year = 0, hour = 0, minute = 0,
      second = 0, offset = 0;
  if (!in.Name(kDays, &weekday) || !in.Literal(',') || !in.Blanks() ||
      !in.Number(2, 2, &day) || !in.Blanks() || !in.Name(kMonths, &month) ||
      !in.Blanks() || !in.Number(4, 4, &year) || !in.Blanks() ||
      !in.Number(1, 2, &hour) || !in.Literal(':') ||
      !in.Number(2, 2, &minute) || !in.Literal(':') ||
      !in.Number(2, 2, &second)) {
    return std::nullopt;
  }
  in.Fraction();
  if (!in.Blanks()) return std::nullopt;
  const bool zone_ok = zone == Zone::kNumeric ? in.NumericZone(&offset)
                                              : in.ZoneAbbreviation(&offset);
  if (!zone_ok || !in.AtEnd()) return std::nullopt;
  if (hour > 23 || minute > 59 || second > 59) return std::nullopt;
  const std::chrono::year_month_day date{
      std::chrono::year(year),
      std::chrono::month(static_cast<unsigned>(month + 1)),
      std::chrono::day(static_cast<unsigned>(day))};
  if (!date.ok()) return std::nullopt;
  return sys_seconds(std::chrono::sys_days(date)) +
         std::chrono::seconds(hour * 3600 + minute * 60 + second - offset);
}

}  // namespace

std::chrono::sys_seconds DateTime(std::string_view data) {
  const std::string_view s = text::TrimSpace(data);
  if (auto t = parseRfc1123(s, Zone::kNumeric)) return *t;
  if (auto t = parseRfc1123(s, Zone::kAbbreviation)) return *t;
  const sys_seconds now = std::chrono::floor<std::chrono::seconds>(
      std::chrono::system_clock::now());
  log::Warn("DateTime field has invalid value {}, using default: {}",
            text::Quote(data), encode::DateTime(now));
  return now;
}

}  // namespace tarnway::recordjar::decode
