/*
 * Checks how a raw HTTP request target turns into a path below the web root. Each table row is one
 * target: ResolveRequestPath gets it, and the status and, for accepted targets, the relative path
 * must match the row. A second test covers TargetPath, which cuts a target before its query or
 * fragment.
 */
#include "web/request_path.h"

#include <gtest/gtest.h>

namespace tarnway::web {
namespace {

struct Case {
  const char* name;
  const char* target;
  PathStatus status;
  const char* relative;  // when kOk
};

class RequestPathTest : public ::testing::TestWithParam<Case> {};

TEST_P(RequestPathTest, Resolves) {
  const Case& c = GetParam();
  ResolvedPath got = ResolveRequestPath(c.target);
  EXPECT_EQ(got.status, c.status) << c.target;
  // Refused rows carry "" as a filler that is not compared, so nothing is promised about relative
  // after a refusal.
  if (c.status == PathStatus::kOk) {
    EXPECT_EQ(got.relative, c.relative);
  }
}

// Short names for the table: kBad stands for malformed targets, kNo for well-formed ones that ask
// for a path the server will not hand out.
constexpr PathStatus kOk = PathStatus::kOk;
constexpr PathStatus kBad = PathStatus::kBadRequest;
constexpr PathStatus kNo = PathStatus::kForbidden;

// Escapes count as the characters they stand for: "/img%2Fa.png" gives two names, and
// "/.%2e/config.wrj" is refused like "/../config.wrj". A ".." is refused even where it would stay
// inside the root, as in "/img/..". The row names become part of the test names, so each must be
// unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Targets, RequestPathTest,
    ::testing::Values(
        Case{"Root", "/", kOk, ""},
        Case{"File", "/client.js", kOk, "client.js"},
        Case{"Nested", "/img/a.png", kOk, "img/a.png"},
        Case{"QueryDropped", "/style.css?v=2", kOk, "style.css"},
        Case{"FragmentDropped", "/index.html#top", kOk, "index.html"},
        Case{"DoubleSlashes", "//img//a.png", kOk, "img/a.png"},
        Case{"TrailingSlash", "/img/", kOk, "img"},
        Case{"EncodedLetter", "/%63lient.js", kOk, "client.js"},
        Case{"EncodedSpace", "/a%20b.txt", kOk, "a b.txt"},
        Case{"PlusStays", "/a+b.txt", kOk, "a+b.txt"},
        Case{"EncodedSlashIsOneSeparator", "/img%2Fa.png", kOk, "img/a.png"},
        // Decoding happens once: what it leaves is a plain name.
        Case{"DoubleEncodedDotsAreAName", "/%252e%252e/config.wrj", kOk,
             "%2e%2e/config.wrj"},
        Case{"Parent", "/../config.wrj", kNo, ""},
        Case{"ParentInside", "/img/../../config.wrj", kNo, ""},
        Case{"ParentAtEnd", "/img/..", kNo, ""},
        Case{"Dot", "/./index.html", kNo, ""},
        Case{"EncodedParent", "/%2e%2e/config.wrj", kNo, ""},
        Case{"EncodedParentUpper", "/%2E%2E/config.wrj", kNo, ""},
        Case{"HalfEncodedParent", "/.%2e/config.wrj", kNo, ""},
        Case{"EncodedParentAndSlash", "/%2e%2e%2fconfig.wrj", kNo, ""},
        Case{"Backslash", "/..\\config.wrj", kNo, ""},
        Case{"EncodedBackslash", "/..%5cconfig.wrj", kNo, ""},
        Case{"BackslashInName", "/a\\b", kNo, ""},
        Case{"HiddenFile", "/.git/config", kNo, ""},
        Case{"HiddenInside", "/img/.secret", kNo, ""},
        Case{"Empty", "", kBad, ""},
        Case{"NotOriginForm", "index.html", kBad, ""},
        Case{"AbsoluteForm", "http://example.org/", kBad, ""},
        Case{"Asterisk", "*", kBad, ""},
        Case{"TruncatedEscape", "/a%2", kBad, ""},
        Case{"EscapeAtEnd", "/a%", kBad, ""}, Case{"NotHex", "/a%zz", kBad, ""},
        Case{"EncodedNul", "/index.html%00.png", kBad, ""},
        Case{"EncodedNewline", "/a%0ab", kBad, ""},
        Case{"EncodedDelete", "/a%7f", kBad, ""}),
    [](const ::testing::TestParamInfo<Case>& p) { return p.param.name; });

TEST(TargetPathTest, StopsAtQueryOrFragment) {
  EXPECT_EQ(TargetPath("/metrics?x=1"), "/metrics");
  // The first delimiter ends the path: the "?" here comes after "#" and so belongs to the
  // fragment.
  EXPECT_EQ(TargetPath("/a#b?c"), "/a");
  EXPECT_EQ(TargetPath("/ws"), "/ws");
}

}  // namespace
}  // namespace tarnway::web
