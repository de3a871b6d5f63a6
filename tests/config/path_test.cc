/*
 * Pins the path helpers as plain text operations: the paths are only strings, and none is created
 * on disk. A table of inputs and results drives cleanPath, while the helpers that split, join and
 * take extensions are called directly with literals. The tests share no state and can run in any
 * order.
 */
#include "config/internal/path.h"

#include <gtest/gtest.h>

#include <string>

namespace tarnway::config::internal {
namespace {

struct CleanCase {
  const char* name;
  const char* in;
  const char* want;
};

class CleanPathTest : public ::testing::TestWithParam<CleanCase> {};

TEST_P(CleanPathTest, Cleans) {
  EXPECT_EQ(cleanPath(GetParam().in), GetParam().want);
}

// A ".." removes the element before it, vanishes at the root and is kept when nothing is left to
// remove: in ../a/../../b the first one after a cancels a, the next stays, giving ../../b.
INSTANTIATE_TEST_SUITE_P(
    Paths, CleanPathTest,
    ::testing::Values(CleanCase{"Empty", "", "."}, CleanCase{"Root", "/", "/"},
                      CleanCase{"RepeatedSlashes", "//a///b", "/a/b"},
                      CleanCase{"TrailingSlash", "/srv/game/", "/srv/game"},
                      CleanCase{"Dots", "/a/./b/.", "/a/b"},
                      CleanCase{"DotDot", "/a/b/../c", "/a/c"},
                      CleanCase{"DotDotAtRoot", "/../a", "/a"},
                      CleanCase{"RelativeDotDotKept", "../a/../../b",
                                "../../b"},
                      CleanCase{"RelativeToNothing", "a/..", "."},
                      CleanCase{"Plain", "data", "data"}),
    [](const auto& c) { return c.param.name; });

TEST(SplitPathTest, KeepsSeparatorInDirectoryPart) {
  using P = std::pair<std::string_view, std::string_view>;
  // The two parts put together always give the input again.
  EXPECT_EQ(splitPath("/srv/game/test.wrj"), P("/srv/game/", "test.wrj"));
  EXPECT_EQ(splitPath("/srv/game/"), P("/srv/game/", ""));
  EXPECT_EQ(splitPath("NONE"), P("", "NONE"));
  EXPECT_EQ(splitPath(""), P("", ""));
}

TEST(ExtensionTest, FromLastDotOfLastElement) {
  EXPECT_EQ(extension("test.wrj"), ".wrj");
  EXPECT_EQ(extension("a.b.WRJ"), ".WRJ");
  // The dot belongs to a directory, not to the last element.
  EXPECT_EQ(extension("/dir.wrj/game"), "");
  EXPECT_EQ(extension(".wrj"), ".wrj");
}

TEST(JoinAndDirTest, Clean) {
  EXPECT_EQ(joinPath("/srv/game/", "config.wrj"), "/srv/game/config.wrj");
  EXPECT_EQ(joinPath("", "game"), "game");
  // Stays empty, whereas cleanPath turns "" into ".".
  EXPECT_EQ(joinPath("", ""), "");
  EXPECT_EQ(dirPath("/srv/game/config.wrj"), "/srv/game");
  EXPECT_EQ(dirPath("/config.wrj"), "/");
}

}  // namespace
}  // namespace tarnway::config::internal
