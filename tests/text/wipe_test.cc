/*
 * Checks that Wipe overwrites characters with zeros where they lie, and that a string also ends up
 * empty.
 */
#include "text/wipe.h"

#include <gtest/gtest.h>

#include <span>
#include <string>

namespace tarnway::text {
namespace {

TEST(WipeTest, WipesInPlaceAndEmptiesStrings) {
  std::string s = "secret";
  const char* data = s.data();
  Wipe(s);
  EXPECT_TRUE(s.empty());
  // Reads the old buffer through the saved pointer, so this holds only as long as Wipe keeps the
  // string's storage.
  EXPECT_EQ(std::string(data, 6), std::string(6, '\0'));
  char raw[4] = {'a', 'b', 'c', 'd'};
  Wipe(std::span<char>(raw, 4));
  EXPECT_EQ(std::string(raw, 4), std::string(4, '\0'));
  unsigned char digest[3] = {1, 2, 3};
  Wipe(std::span<unsigned char>(digest));
  EXPECT_EQ(digest[0] | digest[1] | digest[2], 0);
}

}  // namespace
}  // namespace tarnway::text
