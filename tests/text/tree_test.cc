/*
 * Builds small outlines through Tree and Node and compares the rendered text exactly, down to each
 * drawing character and line break. Branch yields an empty holder node, Append adds a sibling at
 * the end of that holder's chain and returns it, and Render turns the whole into lines. Two tables
 * vary one thing at a time: the drawing characters over a fixed outline, and width and offset over
 * a single line of text. The Node tests check the links themselves, with no rendering, through
 * Next, BranchNode and Text.
 */
#include "text/tree/tree.h"

#include <gtest/gtest.h>

#include <string>

namespace tarnway::text {
namespace {

// A thing with three attributes, the second holding two things, as a dump
// builds it: Append a line, Branch under it, Append the children.
void buildThing(Tree& t) {
  // The 3 fills the braces, so the text ends in "attributes: 3". Append returns the new node,
  // which is what lets the next Branch open under it.
  Node& thing = t.Branch().Append(
      "Thing one, ref: ONE, collectable: false, attributes: {}", 3);
  Node& attrs = thing.Branch();
  attrs.Append("Name: a small cat");
  Node& inv = attrs.Append("Inventory: {} items", 2);
  Node& items = inv.Branch();
  items.Append("Thing two");
  items.Append("Thing three");
  // Goes in through the holder, so it lands after the Inventory node at the same level, not among
  // the items opened below it.
  attrs.Append(
      "Description: A small grey cat with green eyes that watches "
      "you.");
}

// Width 40, indent 2, offset 4. The wrapped first line has children, so its continuation carries a
// vertical bar inside the four offset columns. The description has none below it, so its
// continuation is 12 blanks: 2 indent, 3 for each of two levels, 4 offset.
TEST(TreeTest, RendersWrappedOutline) {
  Tree t(40, 2, 4);
  buildThing(t);
  EXPECT_EQ(t.Render(),
            "  `- Thing one, ref: ONE, collectable:\n"
            "     |   false, attributes: 3\n"
            "     |- Name: a small cat\n"
            "     |- Inventory: 2 items\n"
            "     |  |- Thing two\n"
            "     |  `- Thing three\n"
            "     `- Description: A small grey cat\n"
            "            with green eyes that watches\n"
            "            you.\n");
}

// Render must leave nothing behind in the tree or its settings that would change a second drawing.
TEST(TreeTest, RendersAgainTheSame) {
  Tree t(40, 2, 4);
  buildThing(t);
  std::string first = t.Render();
  EXPECT_EQ(t.Render(), first);
}

TEST(TreeTest, TwoTopLevelNodes) {
  Tree t;
  Node& root = t.Branch();
  root.Append("alpha");
  root.Append("beta");
  EXPECT_EQ(t.Render(), "|- alpha\n`- beta\n");
}

// The holder that Branch creates has no text and gives no line of its own, so a tree with only a
// holder draws the same as one with none.
TEST(TreeTest, NothingToDraw) {
  Tree none;
  EXPECT_EQ(none.Render(), "");
  Tree empty;
  empty.Branch();
  EXPECT_EQ(empty.Render(), "");
}

// a (with children b and c) followed by d.
void buildSmall(Tree& t) {
  Node& root = t.Branch();
  Node& a = root.Append("a");
  Node& kids = a.Branch();
  kids.Append("b");
  kids.Append("c");
  root.Append("d");
}

// The style string gives, in order, the vertical bar, the horizontal bar, the branch mark, the
// last-branch mark and the blank.
struct StyleCase {
  std::string name;
  std::string style;
  std::string want;
};

class TreeStyleTest : public ::testing::TestWithParam<StyleCase> {};

TEST_P(TreeStyleTest, Draws) {
  // Width 0 turns wrapping off, so only the drawing characters differ between cases. Indent 1
  // makes the blank character show at the left edge too.
  Tree t(0, 1, 0, GetParam().style);
  buildSmall(t);
  EXPECT_EQ(t.Render(), GetParam().want);
}

// An empty style means the default, but a short one is padded with blanks: with "|" alone the
// other marks vanish and only the bar beside b and c is left. The fifth character, "." in
// ExtraIgnored, replaces indent and spacing, and whatever follows it is dropped.
INSTANTIATE_TEST_SUITE_P(
    Cases, TreeStyleTest,
    ::testing::Values(
        StyleCase{"Default", "|-|`", " |- a\n |  |- b\n |  `- c\n `- d\n"},
        StyleCase{"EmptyIsDefault", "", " |- a\n |  |- b\n |  `- c\n `- d\n"},
        StyleCase{"VerticalOnly", "|", "    a\n |     b\n |     c\n    d\n"},
        StyleCase{"ExtraIgnored", "|-|`.XYZ",
                  ".|-.a\n.|..|-.b\n.|..`-.c\n.`-.d\n"},
        StyleCase{"Unicode", "\u2502\u2500\u251c\u2514\u2420",
                  "\u2420\u251c\u2500\u2420a\n"
                  "\u2420\u2502\u2420\u2420\u251c\u2500\u2420b\n"
                  "\u2420\u2502\u2420\u2420\u2514\u2500\u2420c\n"
                  "\u2420\u2514\u2500\u2420d\n"}),
    [](const auto& p) { return p.param.name; });

TEST(TreeTest, PrefixCountsCharactersNotBytes) {
  // With 3-byte drawing characters the text still gets Width + Indent - 4
  // bytes on the first line.
  Tree t(10, 1, 0, "\u2502\u2500\u251c\u2514\u2420");
  // The prefix is four characters but 12 bytes, more than the whole width of 10, so a count in
  // bytes would leave no room for text.
  t.Branch().Append("abc defgh");
  EXPECT_EQ(t.Render(),
            "\u2420\u2514\u2500\u2420abc\n"
            "\u2420\u2420\u2420\u2420defgh\n");
}

struct BreakCase {
  std::string name;
  int width, offset;
  std::string text;
  std::string want;
};

class TreeBreakTest : public ::testing::TestWithParam<BreakCase> {};

TEST_P(TreeBreakTest, Wraps) {
  const BreakCase& c = GetParam();
  Tree t(c.width, 0, c.offset);
  // The text goes in as an argument, not as the format, so braces in a case would be kept as they
  // are.
  t.Branch().Append("{}", c.text);
  EXPECT_EQ(t.Render(), c.want);
}

// With indent 0 the prefix takes three columns, so width 7 cuts "abcdefghij" after four letters.
// At width 9 "ab cde" would fill all six columns, yet "cde" moves down; the last piece "cde fg" is
// also six long and stays. A break at a space drops that space, while a hard cut keeps it at the
// start of the next line.
INSTANTIATE_TEST_SUITE_P(
    Cases, TreeBreakTest,
    ::testing::Values(
        BreakCase{"HardCutAtWidth", 7, 0, "abcdefghij",
                  "`- abcd\n   efgh\n   ij\n"},
        BreakCase{"NoOffsetSameWidth", 8, 0, "ab cd ef gh",
                  "`- ab\n   cd\n   ef gh\n"},
        BreakCase{"WordEndingAtWidthMoves", 9, 0, "ab cde fg",
                  "`- ab\n   cde fg\n"},
        BreakCase{"HardCutKeepsSpace", 8, 0, "abcde fg", "`- abcde\n    fg\n"},
        BreakCase{"OffsetOneAddsOnlyExtraCharacter", 8, 1, "ab cd ef",
                  "`- ab\n    cd\n    ef\n"},
        BreakCase{"OffsetPads", 12, 3, "aaa bbb ccc ddd",
                  "`- aaa bbb\n      ccc\n      ddd\n"},
        BreakCase{"WidthZeroNoWrap", 0, 4, "a long line of text",
                  "`- a long line of text\n"},
        BreakCase{"TooNarrow", 2, 0, "ab cd", "`- ab cd\n"},
        // Cuts move back to a character boundary: never half a character.
        BreakCase{"HardCutKeepsCharacters", 6, 0, "\u00e9\u00e9\u00e9\u00e9",
                  "`- \u00e9\n   \u00e9\n   \u00e9\n   \u00e9\n"},
        BreakCase{"HardCutNarrowerThanCharacter", 4, 0, "\u2420\u2420",
                  "`- \u2420\n   \u2420\n"}),
    [](const auto& p) { return p.param.name; });

// The bar in the second line's offset leads down to "kid"; the one at the left edge leads on to
// "z".
TEST(TreeTest, ContinuationLineShowsChildrenBelow) {
  Tree t(13, 0, 2);
  Node& root = t.Branch();
  Node& a = root.Append("aaaa bbbb cccc");
  a.Branch().Append("kid");
  root.Append("z");
  EXPECT_EQ(t.Render(),
            "|- aaaa bbbb\n"
            "|  | cccc\n"
            "|  `- kid\n"
            "`- z\n");
}

// By the time Render has returned, the public fields hold the values really used: negatives became
// 0, and the empty style became the default.
TEST(TreeTest, NegativeSettingsAreClampedAndWrittenBack) {
  Tree t(-5, -2, -1, "");
  t.Branch().Append("x y");
  EXPECT_EQ(t.Render(), "`- x y\n");
  EXPECT_EQ(t.Width, 0);
  EXPECT_EQ(t.Indent, 0);
  EXPECT_EQ(t.Offset, 0);
  EXPECT_EQ(t.Style, "|-|`");
}

// With no node to add, both calls return the node they were called on, so a chained call still has
// a valid target.
TEST(NodeTest, AppendOfEmptyTextAddsNothing) {
  Node n("x");
  EXPECT_EQ(&n.Append("{}", ""), &n);
  EXPECT_EQ(n.Next(), nullptr);
  EXPECT_EQ(&n.AppendText(""), &n);
  EXPECT_EQ(n.Next(), nullptr);
}

TEST(NodeTest, AppendGoesToEndOfChain) {
  Node n("a");
  n.Append("b");
  // Adds "c" only if "b" ends the chain. Otherwise c refers to n, whose text is "a", and the next
  // check fails.
  Node& c = n.Next()->Next() == nullptr ? n.Append("c") : n;
  EXPECT_EQ(c.Text(), "c");
  // Appending through a middle node still goes to the end.
  const_cast<Node*>(n.Next())->AppendText("d {}");
  // AppendText takes its text literally, so the braces stay, unlike in Append.
  EXPECT_EQ(n.Next()->Next()->Next()->Text(), "d {}");
}

TEST(NodeTest, BranchReusesEmptyHolder) {
  Node n("a");
  Node& holder = n.Branch();
  EXPECT_EQ(&n.Branch(), &holder);
  EXPECT_EQ(n.BranchNode(), &holder);
}

// A second Branch on the same node goes one level deeper, below "c", instead of returning the
// populated holder.
TEST(NodeTest, BranchOfPopulatedBranchOpensUnderItsLastNode) {
  Node n("a");
  Node& holder = n.Branch();
  holder.Append("b");
  Node& last = holder.Append("c");
  Node& second = n.Branch();
  EXPECT_EQ(last.BranchNode(), &second);
  EXPECT_EQ(second.Text(), "");
}

// The new holder ends up below "kid": a's level ends in b, b already has a populated branch, and
// that branch ends in "kid".
TEST(NodeTest, BranchNeverReplacesAnExistingBranch) {
  Node root;
  Node& a = root.Append("a");
  Node& b = root.Append("b");
  Node& kids = b.Branch();
  kids.Append("kid");
  // Opening a branch through a, whose level ends in b, must keep b's kid.
  Node& more = a.Branch();
  ASSERT_NE(b.BranchNode(), nullptr);
  EXPECT_EQ(b.BranchNode()->Next()->Text(), "kid");
  EXPECT_EQ(b.BranchNode()->Next()->BranchNode(), &more);
}

// One call per sibling, in drawing or in destruction, would nest 300000 deep. Each line, such as
// "|- n" with its newline, is 5 bytes, hence the expected size of 1500000.
TEST(TreeTest, LongLevelsNeedNoStack) {
  Tree t;
  Node& holder = t.Branch();
  constexpr int kCount = 300000;
  for (int i = 0; i < kCount; ++i) holder.Append("n");
  std::string out = t.Render();
  EXPECT_EQ(out.size(), static_cast<size_t>(kCount) * 5);
  EXPECT_EQ(out.substr(out.size() - 5), "`- n\n");
}

}  // namespace
}  // namespace tarnway::text
