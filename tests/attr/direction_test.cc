/*
 * Pins down how direction words map to small integers and back. The word table feeds each spelling
 * through one parameterized check, and a separate loop walks the numbers to compare names,
 * opposites and the round trip from name to number.
 */
#include "attr/direction.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tarnway::attr {
namespace {

struct WordCase {
  const char* name;
  const char* word;
  // Holds std::nullopt when the word must be rejected: a prefix such as "nor" or two words such as
  // "north east" match no direction.
  std::optional<uint8_t> want;
};

class DirectionWordTest : public ::testing::TestWithParam<WordCase> {};

TEST_P(DirectionWordTest, Normalizes) {
  EXPECT_EQ(NormalizeDirection(GetParam().word), GetParam().want);
}

INSTANTIATE_TEST_SUITE_P(
    Words, DirectionWordTest,
    ::testing::Values(WordCase{"ShortUpper", "N", kNorth},
                      WordCase{"ShortLower", "ne", 1},
                      WordCase{"NameLower", "southeast", kSoutheast},
                      WordCase{"NameCapital", "West", kWest},
                      WordCase{"NameUpper", "NORTHWEST", kNorthwest},
                      WordCase{"Up", "u", kUp}, WordCase{"Down", "Down", kDown},
                      WordCase{"BlanksAround", "  north \t", kNorth},
                      WordCase{"MixedCase", "nOrTh", kNorth},
                      WordCase{"MixedCaseShort", "sW", kSouthwest},
                      WordCase{"Prefix", "nor", std::nullopt},
                      WordCase{"OtherWord", "forward", std::nullopt},
                      WordCase{"Empty", "", std::nullopt},
                      WordCase{"InnerBlank", "north east", std::nullopt}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST(DirectionTest, NamesAndOpposites) {
  const char* names[] = {"north", "northeast", "east", "southeast",
                         "south", "southwest", "west", "northwest",
                         "up",    "down"};
  // Compass directions turn half a circle, (d + 4) % 8, so 6 (west) gives 2 (east); 8 and 9 swap
  // with each other.
  const uint8_t opposite[] = {4, 5, 6, 7, 0, 1, 2, 3, 9, 8};
  for (uint8_t d = 0; d < kDirections; ++d) {
    EXPECT_EQ(ToName(d), names[d]);
    EXPECT_EQ(Opposite(d), opposite[d]) << names[d];
    EXPECT_EQ(NormalizeDirection(names[d]), d);
  }
  // Numbers past the last direction, up to the largest uint8_t, give an empty name.
  EXPECT_EQ(ToName(10), "");
  EXPECT_EQ(ToName(255), "");
}

}  // namespace
}  // namespace tarnway::attr
