// The connection layer over TCP against the real server: the 512-byte line
// limit, the cleaning of typed lines (backspace, delete, control bytes), the
// idle time-out and the per-address connection quota.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/game_client.h"
#include "e2e/support/dialogue.h"
#include "e2e/support/tcp_client.h"
#include "e2e/support/test_server.h"

namespace tarnway::e2e {
namespace {

using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

constexpr std::string_view kIncorrect = "Account ID or password is incorrect.";
// The connection's own texts as they arrive: every write is wrapped with
// CR LF line ends.
constexpr std::string_view kTooMuch =
    "\x1b[31m\r\nYou type too much.\r\n\x1b[35m>";
constexpr std::string_view kIdle =
    "\x1b[31m\r\nIdle connection terminated by server.\r\n";
constexpr std::string_view kGoodbye = "\x1b[33m\r\nBye bye...\r\n\r\n\x1b[0m";
// The refusal goes out raw, before any client exists to wrap it.
constexpr std::string_view kRefusal =
    "\x1b[31m\nToo many repeat connections. Please try again later.\n\n"
    "\x1b[0m";

// The account ID prompt is still the current step: "quit" there ends the
// connection with nothing but the goodbye text (at the password prompt it
// would be a wrong password).
void ExpectStillAtAccountPrompt(TcpClient& c) {
  ASSERT_TRUE(c.SendLine("quit"));
  auto rest = c.ReadUntilClosed();
  ASSERT_TRUE(rest.has_value()) << ::testing::PrintToString(c.Pending());
  EXPECT_EQ(*rest, kGoodbye);
}

// Names a parameterised case after its table entry.
template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& param_info) {
  return param_info.param.name;
}

// --- The 512-byte line limit -------------------------------------------

TEST(LineLimitE2ETest, A511ByteLineIsTakenWhole) {
  TestServer server;
  // Two 511-byte IDs that differ only in their last byte: logging in with
  // the other one fails, so no byte of the line was lost.
  const std::string id = std::string(510, 'L') + "A";
  const std::string other = std::string(510, 'L') + "B";
  const std::string stem = CreateAccount(server, id, "long-password", "Lex");
  ASSERT_EQ(stem.size(), 32u);

  auto c = Greeted(server);
  ASSERT_TRUE(Say(*c, other, kPasswordAsk));
  ASSERT_TRUE(Say(*c, "long-password", kIncorrect));
  ASSERT_TRUE(Await(*c, kAccountAsk));
  ASSERT_TRUE(Say(*c, id, kPasswordAsk));
  ASSERT_TRUE(Say(*c, "long-password", "Welcome back Lex!"));
  ASSERT_TRUE(Await(*c, kMenuAsk));
  EXPECT_TRUE(server.WaitForLog("Account login: " + stem + ".wrj"));
  EXPECT_TRUE(server.WaitForLog("Error opening account: "));
}

struct OverlongCase {
  const char* name;
  std::string bytes;  // sent in one write, then "quit" in its own write
};

class OverlongLineE2ETest : public ::testing::TestWithParam<OverlongCase> {
 protected:
  TestServer server_;
};

// An over-long line is answered with the too-much text alone, nothing of it
// is taken as input (not even what follows the first 512 bytes), and the
// dialogue goes on at the step it was at.
TEST_P(OverlongLineE2ETest, IsThrownAwayWholeAndTheConnectionGoesOn) {
  auto c = Greeted(server_);
  ASSERT_TRUE(c->SendRaw(GetParam().bytes));
  auto got = c->ReadUntil(kTooMuch);
  ASSERT_TRUE(got.has_value()) << ::testing::PrintToString(c->Pending());
  EXPECT_EQ(*got, kTooMuch);
  ExpectStillAtAccountPrompt(*c);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, OverlongLineE2ETest,
    ::testing::Values(
        OverlongCase{"Exactly512", std::string(512, 'x') + "\n"},
        // The carriage return is input like any byte until cleaning.
        OverlongCase{"Exactly511AndACarriageReturn",
                     std::string(511, 'x') + "\r\n"},
        OverlongCase{"Exactly513", std::string(513, 'x') + "\n"},
        // The part after the first buffer would pass as an account ID.
        OverlongCase{"TailLooksLikeAnAccountId",
                     std::string(512, 'x') + "tail-account\n"},
        OverlongCase{"ManyBuffers", std::string(5000, 'x') + "\n"}),
    CaseName<OverlongCase>);

TEST(LineLimitE2ETest, TheLineAfterAnOverlongOneInTheSameWriteIsKept) {
  TestServer server;
  auto c = Greeted(server);
  ASSERT_TRUE(c->SendRaw(std::string(700, 'x') + "\nquit\n"));
  auto rest = c->ReadUntilClosed();
  ASSERT_TRUE(rest.has_value()) << ::testing::PrintToString(c->Pending());
  EXPECT_EQ(*rest, std::string(kTooMuch) + std::string(kGoodbye));
}

// --- Cleaning of typed lines ---------------------------------------------

constexpr std::string_view kCleanId = "clean-account";
constexpr std::string_view kCleanPassword = "clean-password";

struct CleanCase {
  const char* name;
  std::string id;        // typed at the account ID prompt
  std::string password;  // typed at the password prompt
};

class CleanE2ETest : public ::testing::TestWithParam<CleanCase> {
 protected:
  TestServer server_;
};

// The account is made with plain lines; logging in with lines whose cleaned
// form is the same ID and password reaches that account.
TEST_P(CleanE2ETest, LogsInAsTheCleanedLine) {
  const std::string stem =
      CreateAccount(server_, kCleanId, kCleanPassword, "Cleo");
  ASSERT_EQ(stem.size(), 32u);
  auto c = Greeted(server_);
  ASSERT_TRUE(Say(*c, GetParam().id, kPasswordAsk));
  ASSERT_TRUE(Say(*c, GetParam().password, "Welcome back Cleo!"));
  ASSERT_TRUE(Await(*c, kMenuAsk));
  EXPECT_TRUE(server_.WaitForLog("Account login: " + stem + ".wrj"));
}

// Hex escapes are closed by splitting the literal where a letter follows.
INSTANTIATE_TEST_SUITE_P(
    Lines, CleanE2ETest,
    ::testing::Values(
        CleanCase{"Backspaces", "clean-axx\b\bccount", "clean-password"},
        CleanCase{"Deletes", "clean-accouxx\x7f\x7fnt",
                  "clean-passwort\x7f"
                  "d"},
        CleanCase{"CarriageReturnBeforeLineFeed", "clean-account\r",
                  "clean-password\r"},
        CleanCase{"BackspaceAndDeleteAtTheStart",
                  "\b\x7f"
                  "clean-account",
                  "\x7f"
                  "clean-password"},
        CleanCase{"TabAndControlBytesDropped", "clean-\tacc\x01ount\x1b",
                  "clean-\x07password\t"},
        CleanCase{"MultiByteCharacterRemovedWhole", "clean-account\xc3\xa4\b",
                  "clean-password"},
        CleanCase{"CombiningMarkRemovedWithItsBase",
                  "clean-accountx\xcc\x81\x7f", "clean-password"},
        CleanCase{"InvalidUtf8AndC1ControlDropped",
                  "clean-\xff"
                  "acc\xc2\x85ount",
                  "clean-password"},
        CleanCase{"AllTogether",
                  "\x7f"
                  "cl\tean-ab\bcc\x7f"
                  "count\r",
                  "\bclean-pass\x01wore\bd\r"}),
    CaseName<CleanCase>);

TEST(CleanLineE2ETest, ALineCleanedToNothingIsAnEmptyLine) {
  TestServer server;
  auto c = Greeted(server);
  // Empty at the account ID prompt starts account creation.
  ASSERT_TRUE(Say(*c, "\b\x7f\t\r", kNewAccountAsk));
}

// --- Idle time-out -------------------------------------------------------

// Both connections idle at once, so the test waits for one time-out only.
TEST(IdleE2ETest, ASilentConnectionIsEndedWithTheIdleAndGoodbyeTexts) {
  TestServerOptions options;
  options.settings = {"Server.IdleTimeout: 1s"};
  TestServer server(options);
  auto silent = Greeted(server);  // sequence number 0
  auto half = Greeted(server);    // 1: half a line typed, then nothing
  ASSERT_TRUE(half->SendRaw("half a li"));

  const std::string farewell =
      "\r\n" + std::string(kIdle) + std::string(kGoodbye);
  for (TcpClient* c : {silent.get(), half.get()}) {
    auto rest = c->ReadUntilClosed(std::chrono::seconds(30));
    ASSERT_TRUE(rest.has_value()) << ::testing::PrintToString(c->Pending());
    EXPECT_EQ(*rest, farewell);
  }

  ASSERT_TRUE(server.WaitForLog("connection closed", 2));
  const std::vector<std::string> log = server.LogMessages();
  for (uint64_t seq : {0u, 1u}) {
    SCOPED_TRACE(seq);
    // The time-out's own text comes from the socket layer; without
    // Server.LogClient the address in it is hidden.
    EXPECT_THAT(ConnectionLines(log, seq),
                ElementsAre(AllOf(StartsWith("connection error: "),
                                  HasSubstr("timed out"), HasSubstr("???"),
                                  Not(HasSubstr("127.0.0.1"))),
                            "connection closed"));
  }
}

// --- Connection quota ----------------------------------------------------

TEST(QuotaE2ETest, TheFifthConnectionInTheWindowIsRefusedWithoutANumber) {
  TestServerOptions options;
  // A long window, so a slow machine still makes five connections in it.
  options.settings = {"Quota.Window: 60s", "Server.LogClient: true"};
  TestServer server(options);
  std::vector<std::unique_ptr<TcpClient>> admitted;
  for (int i = 0; i < 4; ++i) admitted.push_back(Greeted(server));

  auto fifth = server.Connect();
  auto all = fifth->ReadUntilClosed();
  ASSERT_TRUE(all.has_value()) << ::testing::PrintToString(fifth->Pending());
  EXPECT_EQ(*all, kRefusal);

  // Another address is let in, and gets the number the refused one did not
  // take.
  TcpClient other(server.Port(), "127.0.0.1", "127.0.0.2");
  ASSERT_TRUE(other.ReadUntil(kAccountAsk, std::chrono::seconds(30)))
      << ::testing::PrintToString(other.Pending());
  ASSERT_TRUE(server.WaitForLog("connection from ", 5));

  std::vector<std::string> from;
  for (const std::string& m : server.LogMessages()) {
    if (m.find("connection from ") != std::string::npos) from.push_back(m);
  }
  EXPECT_THAT(from, ElementsAre(StartsWith("[0] connection from 127.0.0.1:"),
                                StartsWith("[1] connection from 127.0.0.1:"),
                                StartsWith("[2] connection from 127.0.0.1:"),
                                StartsWith("[3] connection from 127.0.0.1:"),
                                StartsWith("[4] connection from 127.0.0.2:")));
  // The first four are still served.
  ASSERT_TRUE(Say(*admitted.front(), "", kNewAccountAsk));
}

}  // namespace
}  // namespace tarnway::e2e
