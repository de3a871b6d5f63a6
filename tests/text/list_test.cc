/*
 * Checks two helpers for building sentences: List, which joins items with commas and a final
 * "and", and TitleFirst, which changes the first character alone. Both take their cases from
 * tables, one row per test.
 */
#include "text/list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarnway::text {
namespace {

struct ListCase {
  std::string name;
  std::vector<std::string> items;
  std::string want;
};

class ListTest : public ::testing::TestWithParam<ListCase> {};

TEST_P(ListTest, Joins) { EXPECT_EQ(List(GetParam().items), GetParam().want); }

// No comma stands before "and". Empty items are not skipped: two of them still give " and ".
INSTANTIATE_TEST_SUITE_P(
    Cases, ListTest,
    ::testing::Values(
        ListCase{"None", {}, ""}, ListCase{"One", {"a"}, "a"},
        ListCase{"Two", {"a", "b"}, "a and b"},
        ListCase{"Three", {"a", "b", "c"}, "a, b and c"},
        ListCase{"Four", {"a cat", "b", "c", "d"}, "a cat, b, c and d"},
        ListCase{"EmptyItems", {"", ""}, " and "}),
    [](const auto& p) { return p.param.name; });

struct TitleCase {
  std::string name;
  std::string in;
  std::string want;
};

class TitleFirstTest : public ::testing::TestWithParam<TitleCase> {};

TEST_P(TitleFirstTest, MapsFirstOnly) {
  EXPECT_EQ(TitleFirst(GetParam().in), GetParam().want);
}

// An input whose first character has no single title case form comes back unchanged, as do digits
// and invalid bytes. "\xff" stands in a literal of its own because a, b and c are hex digits and
// would be read as part of the escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, TitleFirstTest,
    ::testing::Values(
        TitleCase{"Empty", "", ""}, TitleCase{"Word", "the cat", "The cat"},
        TitleCase{"AlreadyTitle", "The cat", "The cat"},
        TitleCase{"RestUnchanged", "a CAT and a dog", "A CAT and a dog"},
        TitleCase{"Accented", "\u00e9lan", "\u00c9lan"},
        // Title case differs from upper case for digraphs: DZ with caron.
        TitleCase{"Digraph", "\u01c6emal", "\u01c5emal"},
        TitleCase{"Digit", "1st", "1st"},
        TitleCase{"SharpSUnchanged", "\u00dfa", "\u00dfa"},
        TitleCase{"InvalidByteKept",
                  "\xff"
                  "abc",
                  "\xff"
                  "abc"}),
    [](const auto& p) { return p.param.name; });

}  // namespace
}  // namespace tarnway::text
