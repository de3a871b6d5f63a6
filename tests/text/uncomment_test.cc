/*
 * Checks, one table row at a time, how Uncomment turns a commented, multi-line regular expression
 * into the bare pattern. Line ends and the blanks at the start of a line or before a comment go,
 * while blanks inside a line stay.
 */
#include "text/uncomment.h"

#include <gtest/gtest.h>

#include <string>

namespace tarnway::text {
namespace {

struct UncommentCase {
  std::string name;
  std::string in;
  std::string want;
};

class UncommentTest : public ::testing::TestWithParam<UncommentCase> {};

TEST_P(UncommentTest, Strips) {
  EXPECT_EQ(Uncomment(GetParam().in), GetParam().want);
}

// A "#" opens a comment only when whitespace follows it, so "[#]x #y" comes back whole, including
// the blank before "#y". A line end counts as that whitespace but also ends the comment.
INSTANTIATE_TEST_SUITE_P(
    Cases, UncommentTest,
    ::testing::Values(
        UncommentCase{"Multiline",
                      "^\\s*        # leading blanks\n"
                      "  ([A-Z]+)   # the name\n"
                      "  :\\s*      # a colon\n"
                      "  (.*)$\n",
                      "^\\s*([A-Z]+):\\s*(.*)$"},
        UncommentCase{"HashWithoutSpaceKept", "[#]x #y", "[#]x #y"},
        UncommentCase{"TabAfterHash", "a\t#\tcomment\nb", "ab"},
        UncommentCase{"CommentLine", "# comment\nabc", "abc"},
        UncommentCase{"IndentedCommentLine", "a\n   # comment\nb", "ab"},
        UncommentCase{"CRLFLines", "a # c\r\n b\r\n", "ab"},
        // A bare "#" at a line end must not swallow the next line.
        UncommentCase{"BareHashAtLineEnd", "a #\nb", "ab"},
        UncommentCase{"HashAtEndKept", "a#", "a#"},
        UncommentCase{"InnerSpacesKept", "a  b", "a  b"},
        UncommentCase{"Empty", "", ""}),
    [](const auto& p) { return p.param.name; });

}  // namespace
}  // namespace tarnway::text
