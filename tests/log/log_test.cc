/*
 * Checks the layout of log lines, the handling of line feeds, the connection prefix and the
 * warning count by reading back what a LogCapture caught. The format and the warning count outlive
 * a single call, so a test sets the format it needs first, and the fixture puts the long one back
 * afterwards.
 */
#include "log/log.h"

#include <gtest/gtest.h>
#include <re2/re2.h>

#include "testing/log_capture.h"

namespace tarnway::log {
namespace {

class LogTest : public ::testing::Test {
 protected:
  void TearDown() override { SetLongFormat(true); }
  tarnway::testing::LogCapture capture_;
};

TEST_F(LogTest, LongFormatShowsMicrosecondsAndCallerLine) {
  SetLongFormat(true);
  // Names the line of the Printf call, so the two statements must stay next to each other.
  int line = __LINE__ + 1;
  Printf("hello {}", "world");
  auto lines = capture_.Lines();
  ASSERT_EQ(lines.size(), 1u);
  std::string expected =
      R"(\d{4}/\d\d/\d\d \d\d:\d\d:\d\d\.\d{6} log_test\.cc:)" +
      std::to_string(line) + R"(: hello world\n)";
  EXPECT_TRUE(RE2::FullMatch(lines[0], expected)) << lines[0];
}

TEST_F(LogTest, ShortFormatHasDateAndTimeOnly) {
  SetLongFormat(false);
  Printf("short");
  auto lines = capture_.Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(
      RE2::FullMatch(lines[0], R"(\d{4}/\d\d/\d\d \d\d:\d\d:\d\d short\n)"))
      << lines[0];
}

TEST_F(LogTest, AddsLineFeedOnlyWhenMissing) {
  SetLongFormat(false);
  Write("one\n");
  Write("two");
  auto messages = capture_.Messages();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0], "one");
  EXPECT_EQ(messages[1], "two");
  // A first line feed at the last position proves there is exactly one, so "one\n" did not gain a
  // second.
  for (const auto& l : capture_.Lines()) EXPECT_EQ(l.find('\n'), l.size() - 1);
}

TEST_F(LogTest, ConnPrefixesSequenceNumber) {
  SetLongFormat(false);
  auto conn = NewConn(42);
  conn("Connection from {}", "127.0.0.1:5000");
  auto messages = capture_.Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "[42] Connection from 127.0.0.1:5000");
}

TEST_F(LogTest, WarnWritesLikePrintfAndIsCounted) {
  SetLongFormat(true);
  // Clears warnings counted by earlier tests, which would spoil the zero expected below.
  ResetWarningsForTest();
  Printf("plain {}", 1);
  EXPECT_EQ(Warnings(), 0u);
  int line = __LINE__ + 1;
  Warn("odd {}", 2);
  Warn("odd {}", 3);
  EXPECT_EQ(Warnings(), 2u);
  auto lines = capture_.Lines();
  ASSERT_EQ(lines.size(), 3u);
  // The caller's line, not one inside the logger.
  EXPECT_NE(lines[1].find("log_test.cc:" + std::to_string(line) + ": odd 2\n"),
            std::string::npos)
      << lines[1];
  ResetWarningsForTest();
  EXPECT_EQ(Warnings(), 0u);
}

}  // namespace
}  // namespace tarnway::log
