/*
 * Reads a damage range from text, writes it back and rolls a blow within it. ReadDamage lets
 * through only ranges whose low end does not exceed the high end, which RollDamage needs.
 */
#include "attr/damage.h"

#include <charconv>

#include "config/random.h"

namespace tarnway::attr {
namespace {

// A blow beyond this is a typing slip, not a design.
constexpr int64_t kMostDamage = 1'000'000;

std::optional<int64_t> readCount(std::string_view text) {
  int64_t value = 0;
  auto [end, ec] =
      std::from_chars(text.data(), text.data() + text.size(), value);
  // Parsing stops at the first character that is no digit, so the end check is what refuses "3x"
  // and the "6-9" left over from "2-6-9".
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() ||
      value < 0 || value > kMostDamage)
    return std::nullopt;
  return value;
}

}  // namespace

std::optional<has::Damage> ReadDamage(std::string_view text) {
  size_t dash = text.find('-');
  std::optional<int64_t> low = readCount(text.substr(0, dash));
  // Without a dash the whole text is the low end and serves as both: "3" gives 3 to 3.
  std::optional<int64_t> high =
      dash == std::string_view::npos ? low : readCount(text.substr(dash + 1));
  if (!low || !high || *low > *high) return std::nullopt;
  return has::Damage{*low, *high};
}

std::string DamageText(const has::Damage& damage) {
  if (damage.low == damage.high) return std::to_string(damage.low);
  return std::to_string(damage.low) + "-" + std::to_string(damage.high);
}

int64_t RollDamage(const has::Damage& damage) {
  // The + 1 counts both ends: 2-6 spans five values, 3-3 just one.
  return damage.low + config::RandomInt(damage.high - damage.low + 1);
}

}  // namespace tarnway::attr
