/*
 * Runs Colorize over a table of texts and compares the whole result. A known name in square
 * brackets, in upper case, must become its ANSI escape sequence, and all other text must come back
 * byte for byte. GetParam hands one table row at a time to the single test body.
 */
#include "text/colorize.h"

#include <gtest/gtest.h>

#include <string>

namespace tarnway::text {
namespace {

struct ColorizeCase {
  // Becomes the end of the test's name, so it must be unique in the table and hold only letters,
  // digits or underscores.
  std::string name;
  std::string in;
  std::string want;
};

class ColorizeTest : public ::testing::TestWithParam<ColorizeCase> {};

TEST_P(ColorizeTest, Replaces) {
  const ColorizeCase& c = GetParam();
  EXPECT_EQ(Colorize(c.in), c.want);
}

// A bracket that opens no known name must not hide a marker behind it: "[[RED]]" keeps its outer
// pair around the sequence, and "[X [BLUE]" still turns blue.
INSTANTIATE_TEST_SUITE_P(
    Cases, ColorizeTest,
    ::testing::Values(
        ColorizeCase{"EveryOccurrence", "[RED]x[RESET] [RED]y",
                     "\x1b[31mx\x1b[0m \x1b[31my"},
        ColorizeCase{"LowerCaseLeftAlone", "[red]", "[red]"},
        ColorizeCase{"UnknownLeftAlone", "[Red] [PINK] [] ]",
                     "[Red] [PINK] [] ]"},
        ColorizeCase{"NoBracket", "plain text", "plain text"},
        ColorizeCase{"OpenOnly", "[RED", "[RED"}, ColorizeCase{"Empty", "", ""},
        ColorizeCase{"Adjacent", "[BOLD][GREEN]ok[NORMAL]",
                     "\x1b[1m\x1b[32mok\x1b[22m"},
        ColorizeCase{"InsideBrackets", "[[RED]]", "[\x1b[31m]"},
        ColorizeCase{"AfterUnknown", "[X [BLUE]", "[X \x1b[34m"},
        ColorizeCase{"BrownIsYellow", "[BROWN][YELLOW][BGBROWN][BGYELLOW]",
                     "\x1b[33m\x1b[33m\x1b[43m\x1b[43m"},
        ColorizeCase{"Foreground", "[BLACK][MAGENTA][CYAN][WHITE]",
                     "\x1b[30m\x1b[35m\x1b[36m\x1b[37m"},
        ColorizeCase{"Background",
                     "[BGBLACK][BGRED][BGGREEN][BGBLUE][BGMAGENTA][BGCYAN]"
                     "[BGWHITE]",
                     "\x1b[40m\x1b[41m\x1b[42m\x1b[44m\x1b[45m\x1b[46m"
                     "\x1b[47m"}),
    [](const auto& p) { return p.param.name; });

}  // namespace
}  // namespace tarnway::text
