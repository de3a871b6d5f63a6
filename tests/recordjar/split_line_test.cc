/*
 * Tests SplitLine, which cuts a line into a field name and the data after it. A table fixes the
 * halves expected for chosen lines, and a random run compares SplitLine with a regular expression
 * used as the reference. Both go through SplitOf, which copies the two views into a pair that can
 * be compared.
 */
#include "recordjar/internal/split_line.h"

#include <gtest/gtest.h>
#include <re2/re2.h>

#include <random>
#include <string>

namespace tarnway::recordjar::internal {
namespace {

using namespace std::string_literals;

struct Split {
  std::string name;
  std::string data;
  bool operator==(const Split&) const = default;
};

Split SplitOf(std::string_view line) {
  std::string_view name, data;
  SplitLine(line, &name, &data);
  return {std::string(name), std::string(data)};
}

// White space between name and colon means there is no name: "Name :x" is all data.
TEST(SplitLine, Groups) {
  struct Case {
    std::string line;
    Split want;
  };
  for (const Case& c : {
           Case{"", {"", ""}},
           Case{"Name: a b ", {"Name", "a b "}},
           Case{"   Name:a", {"Name", "a"}},
           Case{"Name:", {"Name", ""}},
           Case{"Name :x", {"", "Name :x"}},
           Case{"  : x", {"", ": x"}},
           Case{"  text here", {"", "text here"}},
           Case{"http://host", {"http", "//host"}},
           Case{"a:b:c", {"a", "b:c"}},
           Case{"\t\f\rN\xffme:\t v", {"N\xffme", "v"}},
           Case{"\u00a0Name: x", {"\u00a0Name", "x"}},
           Case{"N\0me: \0"s, {"N\0me"s, "\0"s}},
       }) {
    EXPECT_EQ(SplitOf(c.line), c.want) << c.line;
  }
}

// The split must give exactly the groups of the whole line pattern.
TEST(SplitLine, SameAsTheLinePattern) {
  RE2::Options options;
  // Latin-1 makes each byte one character, so \xff, which is not valid UTF-8, still matches.
  options.set_encoding(RE2::Options::EncodingLatin1);
  const RE2 pattern(R"(^(?:\s*([^\s:]+):)?\s*(.*?)$)", options);
  ASSERT_TRUE(pattern.ok());
  std::mt19937 rng(7);
  // The s suffix keeps the NUL at the end. \n is left out because "." does not match it and
  // FullMatch would fail.
  const std::string alphabet = " \t\r\f\v:ab\xc2\xa0\xff\0"s;
  for (int i = 0; i < 20000; ++i) {
    std::string line;
    const int len = static_cast<int>(rng() % 12);
    for (int j = 0; j < len; ++j) line += alphabet[rng() % alphabet.size()];
    re2::StringPiece name, data;
    ASSERT_TRUE(RE2::FullMatch(line, pattern, &name, &data));
    EXPECT_EQ(SplitOf(line), (Split{std::string(name), std::string(data)}))
        << line;
  }
}

}  // namespace
}  // namespace tarnway::recordjar::internal
