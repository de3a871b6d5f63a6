/*
 * Maps typed words to direction numbers and numbers back to names and opposites. The numbers
 * double as indexes into the name table and are laid out so that flipping one bit gives the
 * opposite, so the tables, the constants and Opposite must change together.
 */
#include "attr/direction.h"

#include <array>
#include <string>

#include "text/strings.h"

namespace tarnway::attr {
namespace {

// Position is the direction number, so the order must follow kNorth to kDown.
constexpr std::array<std::string_view, kDirections> kNames = {
    "north",     "northeast", "east",      "southeast", "south",
    "southwest", "west",      "northwest", "up",        "down"};

struct Word {
  std::string_view word;
  uint8_t direction;
};

// Five accepted spellings per direction: short upper, short lower, name
// upper, name lower, name with a capital.
constexpr std::array<Word, 50> kIndex = {{
    {"N", 0},  {"n", 0},  {"NORTH", 0},     {"north", 0},     {"North", 0},
    {"NE", 1}, {"ne", 1}, {"NORTHEAST", 1}, {"northeast", 1}, {"Northeast", 1},
    {"E", 2},  {"e", 2},  {"EAST", 2},      {"east", 2},      {"East", 2},
    {"SE", 3}, {"se", 3}, {"SOUTHEAST", 3}, {"southeast", 3}, {"Southeast", 3},
    {"S", 4},  {"s", 4},  {"SOUTH", 4},     {"south", 4},     {"South", 4},
    {"SW", 5}, {"sw", 5}, {"SOUTHWEST", 5}, {"southwest", 5}, {"Southwest", 5},
    {"W", 6},  {"w", 6},  {"WEST", 6},      {"west", 6},      {"West", 6},
    {"NW", 7}, {"nw", 7}, {"NORTHWEST", 7}, {"northwest", 7}, {"Northwest", 7},
    {"U", 8},  {"u", 8},  {"UP", 8},        {"up", 8},        {"Up", 8},
    {"D", 9},  {"d", 9},  {"DOWN", 9},      {"down", 9},      {"Down", 9},
}};

// Compares exactly, case included.
std::optional<uint8_t> lookup(std::string_view word) {
  for (const Word& w : kIndex) {
    if (w.word == word) return w.direction;
  }
  return std::nullopt;
}

}  // namespace

std::optional<uint8_t> NormalizeDirection(std::string_view text) {
  if (auto d = lookup(text)) return d;
  // Catches mixed case and stray spaces: " nOrTh " becomes "NORTH" and gives 0. This pass relies
  // on the upper-case spellings being in kIndex.
  return lookup(text::ToUpper(text::TrimSpace(text)));
}

std::string_view ToName(uint8_t direction) {
  if (direction >= kDirections) return "";
  return kNames[direction];
}

uint8_t Opposite(uint8_t direction) {
  // The compass points run clockwise, so opposites lie 4 apart: northeast 1 becomes southwest 5,
  // and west 6 becomes east 2. Up 8 and down 9 differ only in the lowest bit.
  if (direction < 8) return direction ^ 4;
  if (direction < kDirections) return direction ^ 1;
  return direction;
}

}  // namespace tarnway::attr
