// The ten directions of movement: their numbers 0-9, the words players may
// type for them, their names and opposites. Pure tables; thread-safe.
//
//   auto d = attr::NormalizeDirection(" North ");  // d == attr::kNorth
//   attr::ToName(attr::Opposite(*d));               // "south"
#ifndef TARNWAY_ATTR_DIRECTION_H_
#define TARNWAY_ATTR_DIRECTION_H_

#include <cstdint>
#include <optional>
#include <string_view>

namespace tarnway::attr {

inline constexpr uint8_t kNorth = 0;
inline constexpr uint8_t kNortheast = 1;
inline constexpr uint8_t kEast = 2;
inline constexpr uint8_t kSoutheast = 3;
inline constexpr uint8_t kSouth = 4;
inline constexpr uint8_t kSouthwest = 5;
inline constexpr uint8_t kWest = 6;
inline constexpr uint8_t kNorthwest = 7;
inline constexpr uint8_t kUp = 8;
inline constexpr uint8_t kDown = 9;
inline constexpr int kDirections = 10;

// The error text of a word that names no direction.
inline constexpr std::string_view kInvalidDirection = "invalid direction";

// The direction a word names: looked up as it is ("N", "north", "North",
// "NORTH" and so on), else trimmed and upper-cased and looked up again.
// Empty when the word names no direction (callers report kInvalidDirection).
std::optional<uint8_t> NormalizeDirection(std::string_view text);

// The name ("north" ... "down"), or "" for a number above 9.
std::string_view ToName(uint8_t direction);

// The opposite direction: 0-7 with bit 2 flipped, 8 and 9 with bit 0
// flipped. A number above 9 is returned unchanged.
uint8_t Opposite(uint8_t direction);

}  // namespace tarnway::attr

#endif  // TARNWAY_ATTR_DIRECTION_H_
