/*
 * Converts between duration words and seconds, with kUnits driving both directions. Its order,
 * largest unit first, is what lets DurationText peel off units greedily.
 */
#include "admin/duration.h"

#include <array>
#include <cstdint>
#include <utility>

namespace tarnway::admin {
namespace {

constexpr std::array<std::pair<char, int64_t>, 5> kUnits = {{
    {'w', 7 * 24 * 3600},
    {'d', 24 * 3600},
    {'h', 3600},
    {'m', 60},
    {'s', 1},
}};

std::optional<int64_t> unitSeconds(char c) {
  if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  for (const auto& [unit, seconds] : kUnits)
    if (unit == c) return seconds;
  return std::nullopt;
}

}  // namespace

std::optional<std::chrono::seconds> ParseDuration(std::string_view word) {
  if (word.empty()) return std::nullopt;
  const int64_t max = kMaxDuration.count();
  int64_t total = 0;
  size_t i = 0;
  // Each round reads one number and its unit. Units may repeat or come in any order: "30m1h" is
  // 5400 seconds.
  while (i < word.size()) {
    int64_t n = 0;
    size_t digits = 0;
    for (; i < word.size() && word[i] >= '0' && word[i] <= '9'; ++i, ++digits) {
      n = n * 10 + (word[i] - '0');
      // Checked after every digit, so n stays far too small for the next multiplication by ten to
      // overflow.
      if (n > max) return std::nullopt;
    }
    if (digits == 0 || i == word.size()) return std::nullopt;
    std::optional<int64_t> unit = unitSeconds(word[i++]);
    // Dividing the limit avoids an overflowing product: for weeks it allows 522, so "523w" is
    // refused here.
    if (!unit || n > max / *unit) return std::nullopt;
    total += n * *unit;
    if (total > max) return std::nullopt;
  }
  if (total == 0) return std::nullopt;
  return std::chrono::seconds(total);
}

bool LooksLikeDuration(std::string_view word) {
  return !word.empty() && word[0] >= '0' && word[0] <= '9';
}

std::string DurationText(std::chrono::seconds d) {
  int64_t left = d.count();
  if (left <= 0) return "0s";
  std::string out;
  // 129600 seconds gives "1d" and leaves 43200, which gives "12h".
  for (const auto& [unit, seconds] : kUnits) {
    if (left >= seconds) {
      out += std::to_string(left / seconds);
      out += unit;
      left %= seconds;
    }
  }
  return out;
}

std::string BadDurationText(std::string_view word) {
  return "'" + std::string(word) +
         "' is not a duration: give a number with w, d, h, m or s, such as "
         "30m, 7d or 1d12h.";
}

}  // namespace tarnway::admin
