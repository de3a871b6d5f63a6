// The client over real loopback sockets: lines, cleaning, the too-much text,
// idle time-out, full server, the ways a connection ends and their log lines.
#include "comms/client.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "loopback.h"

namespace tarnway::comms {
namespace {

using namespace testing;  // NOLINT: the loopback helpers
using tarnway::testing::LogCapture;

// Members are destroyed in reverse order, so the server and its threads go first, then the
// options, then the log capture those threads write to.
class ClientTest : public ::testing::Test {
 protected:
  void SetUp() override { InstallEcho(); }
  void TearDown() override { SetFrontendFactory(nullptr); }

  // A server with these options and a pool of `slots` player slots.
  TestServer& Start(int64_t slots = 8) {
    // Each Start gets fresh leases, so slots() always speaks of the latest server. The assignment
    // below builds the new server before it destroys an old one, so a test that starts twice must
    // reset server_ itself in between.
    opts_.leases = std::make_shared<Leases>(slots);
    server_ = std::make_unique<TestServer>(opts_);
    return *server_;
  }
  Leases& slots() { return *opts_.leases; }

  LogCapture cap_;  // first: outlives the server's threads
  Options opts_;
  std::unique_ptr<TestServer> server_;
};

TEST_F(ClientTest, GreetsEchoesCleanedLinesAndSaysGoodbyeOnQuit) {
  Start();
  TestClient c(server_->Port());
  ASSERT_TRUE(c.ReadUntil("hello\r\n"));
  // The backspace takes back the b and the tab is dropped, so "ab\bc\td" comes out as "acd".
  c.Send("ab\bc\td\r\n");
  ASSERT_TRUE(c.ReadUntil("echo:acd|\r\n"));
  c.Send("quit\n");
  // ReadAll returns everything since the connection opened, including what ReadUntil already
  // matched, so the whole conversation is compared here.
  EXPECT_EQ(c.ReadAll(), "hello\r\necho:acd|\r\n" + std::string(kGoodbye));
  // The client can see the goodbye before the server has logged the close, so wait for this line
  // before looking for others.
  ASSERT_TRUE(WaitForLog(cap_, "[0] connection closed"));
  EXPECT_TRUE(cap_.Contains("[0] frontend closed"));
}

TEST_F(ClientTest, OutputIsFoldedAt80Columns) {
  Start();
  TestClient c(server_->Port());
  std::string words;
  for (int i = 0; i < 12; ++i) words += "abcdefghi ";  // 120 columns
  c.Send(words + "\n");
  // "echo:" + 7 words is 75 columns; the eighth would pass 80.
  ASSERT_TRUE(c.ReadUntil("|\r\n"));
  // The line break replaces the space after the seventh word: no space is left before the \r\n and
  // none starts the next line.
  EXPECT_NE(c.Received().find("echo:abcdefghi abcdefghi abcdefghi abcdefghi "
                              "abcdefghi abcdefghi abcdefghi\r\nabcdefghi "),
            std::string::npos)
      << c.Received();
}

TEST_F(ClientTest, SeveralLinesInOneSegmentAreEachHandled) {
  Start();
  TestClient c(server_->Port());
  // One send holds three lines, and the answers must come back in the same order.
  c.Send("one\ntwo\nthree\n");
  EXPECT_TRUE(c.ReadUntil("echo:one|\r\necho:two|\r\necho:three|\r\n"));
}

TEST_F(ClientTest, LineOf511BytesIsProcessed) {
  Start();
  TestClient c(server_->Port());
  std::string line(511, 'a');
  c.Send(line + "\n");
  // The echo of this second line shows that the long one has been dealt with, so a too-much text
  // would have arrived by then and its absence below means something.
  c.Send("next\n");
  ASSERT_TRUE(c.ReadUntil("echo:next|"));
  EXPECT_NE(c.Received().find("echo:" + line + "|"), std::string::npos);
  EXPECT_EQ(c.Received().find("too much"), std::string::npos);
}

TEST_F(ClientTest, LineOf512BytesIsThrownAwayWhole) {
  Start();
  TestClient c(server_->Port());
  ASSERT_TRUE(c.ReadUntil("hello\r\n"));
  c.Send(std::string(512, 'b') + "\n");
  ASSERT_TRUE(c.ReadUntil(kTooMuch));
  // Everything up to the newline belongs to the one overlong line: 1500 bytes bring a single
  // too-much text, and no tail of them is handled as a line of its own.
  c.Send(std::string(1500, 'c') + "\nafter\n");
  ASSERT_TRUE(c.ReadUntil("echo:after|"));
  EXPECT_EQ(c.Received(), "hello\r\n" + std::string(kTooMuch) +
                              std::string(kTooMuch) + "echo:after|\r\n");
}

TEST_F(ClientTest, IdleConnectionIsEndedWithTheIdleText) {
  // Options must be set before Start, which hands them to the server.
  opts_.idle_timeout = std::chrono::milliseconds(200);
  Start();
  TestClient c(server_->Port());
  EXPECT_EQ(c.ReadAll(),
            "hello\r\n\r\n" + std::string(kIdle) + std::string(kGoodbye));
  ASSERT_TRUE(WaitForLog(cap_, "[0] connection closed"));
  // The time-out text names the remote address, which is hidden by default.
  EXPECT_TRUE(cap_.Contains("[0] connection error: read ???: "));
}

TEST_F(ClientTest, IdleTimeoutZeroEndsEveryConnectionAfterItsGreeting) {
  opts_.idle_timeout = std::chrono::nanoseconds(0);
  Start();
  // The second round shows that the server still accepts and greets after it has timed a
  // connection out.
  for (int i = 0; i < 2; ++i) {
    TestClient c(server_->Port());
    EXPECT_EQ(c.ReadAll(),
              "hello\r\n\r\n" + std::string(kIdle) + std::string(kGoodbye));
  }
}

TEST_F(ClientTest, FullServerSendsBusyTextAndFreesNobodysSlot) {
  Start(1);
  TestClient first(server_->Port());
  ASSERT_TRUE(first.ReadUntil("hello\r\n"));
  {
    // Connections are numbered from 0 in the order they arrive, and a refused one uses up a number
    // too, so this one logs as [1].
    TestClient second(server_->Port());
    EXPECT_EQ(second.ReadAll(), std::string(kBusy) + std::string(kGoodbye));
    ASSERT_TRUE(WaitForLog(cap_, "[1] connection closed"));
    EXPECT_TRUE(cap_.Contains("[1] connection error: Server Full"));
  }
  // The refused connection never held a slot, so its close must not return one. Were a slot freed
  // here, Free() would be 1 and the third client would be let in.
  EXPECT_EQ(slots().Free(), 0);
  TestClient third(server_->Port());
  EXPECT_EQ(third.ReadAll(), std::string(kBusy) + std::string(kGoodbye));
  // The first is still served, and its close gives its slot back.
  first.Send("still here\n");
  ASSERT_TRUE(first.ReadUntil("echo:still here|"));
  first.Close();
  // The count below relies on the slot being back by the time this line is logged.
  ASSERT_TRUE(WaitForLog(cap_, "[0] connection closed"));
  EXPECT_EQ(slots().Free(), 1);
  TestClient fourth(server_->Port());
  EXPECT_TRUE(fourth.ReadUntil("hello\r\n"));
}

TEST_F(ClientTest, NoSlotsRefusesEveryConnectionAsBusy) {
  Start(0);
  TestClient c(server_->Port());
  EXPECT_EQ(c.ReadAll(), std::string(kBusy) + std::string(kGoodbye));
  ASSERT_TRUE(WaitForLog(cap_, "[0] connection closed"));
  // The count stays at 0: a refusal neither takes a slot nor gives one back.
  EXPECT_EQ(slots().Free(), 0);
}

TEST_F(ClientTest, EndOfStreamIsLoggedAsDroppedAndFreesTheSlot) {
  Start(1);
  {
    TestClient c(server_->Port());
    ASSERT_TRUE(c.ReadUntil("hello\r\n"));
  }
  ASSERT_TRUE(WaitForLog(cap_, "[0] connection closed"));
  EXPECT_TRUE(cap_.Contains(
      "[0] connection error: connection dropped by remote client"));
  EXPECT_EQ(slots().Free(), 1);
}

TEST_F(ClientTest, NetworkErrorHidesTheRemoteAddressUnlessLogClient) {
  for (bool log_client : {false, true}) {
    SCOPED_TRACE(log_client);
    // Each new server numbers its connections from 0 again, so a "[0] connection closed" left from
    // the first round would end the wait below at once.
    cap_.Clear();
    opts_.log_client = log_client;
    Start();
    TestClient c(server_->Port());
    ASSERT_TRUE(c.ReadUntil("hello\r\n"));
    c.Reset();
    ASSERT_TRUE(WaitForLog(cap_, "[0] connection closed"));
    bool hidden = cap_.Contains("[0] connection error: read ???: ");
    EXPECT_EQ(hidden, !log_client);
    EXPECT_EQ(cap_.Contains("[0] connection from 127.0.0.1:"), log_client);
    EXPECT_EQ(cap_.Contains("[0] connection error: read 127.0.0.1:"),
              log_client);
    // Stops this round's server before the next round clears the log, so none of its late lines
    // can land among the new ones.
    server_.reset();
  }
}

TEST_F(ClientTest, PanicIsLoggedWithTheThrowSiteAndEndsOnlyThatConnection) {
  Start(2);
  // Connects first and so is [0], which makes the client that panics [1]. It stays open to show
  // that the failure does not spread.
  TestClient other(server_->Port());
  ASSERT_TRUE(other.ReadUntil("hello\r\n"));
  TestClient c(server_->Port());
  ASSERT_TRUE(c.ReadUntil("hello\r\n"));
  c.Send("panic\n");
  EXPECT_EQ(c.ReadAll(), "hello\r\n" + std::string(kGoodbye));
  ASSERT_TRUE(WaitForLog(cap_, "[1] connection closed"));
  std::vector<std::string> m = cap_.Messages();
  // The failure is logged as two messages in a row, the headline and then the error with its
  // place. Both asserts are needed before at[1] may be read.
  auto at = std::find(m.begin(), m.end(), "[1] CLIENT PANICKED:");
  ASSERT_NE(at, m.end());
  ASSERT_NE(at + 1, m.end());
  EXPECT_EQ(at[1].rfind("[1] the session broke: ", 0), 0u) << at[1];
  EXPECT_NE(at[1].find("throwSomething"), std::string::npos) << at[1];
  EXPECT_EQ(slots().Free(), 1);
  other.Send("fine\n");
  EXPECT_TRUE(other.ReadUntil("echo:fine|"));
}

TEST_F(ClientTest, WithDebugPanicAFailureStopsTheProcess) {
  // The threadsafe style runs the test binary afresh for the child instead of only forking, which
  // matters because the server has threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  opts_.panic = true;
  // The server starts inside the block so that it lives only in the child. The sleep keeps the
  // child alive until the failure stops it; if nothing does, the block ends normally and the test
  // fails.
  EXPECT_DEATH(
      {
        Start();
        TestClient c(server_->Port());
        c.Send("panic\n");
        c.ReadAll();
        std::this_thread::sleep_for(std::chrono::seconds(10));
      },
      "the session broke");
}

TEST_F(ClientTest, GreetingFailureIsReportedLikeAnyOther) {
  SetFrontendFactory([](log::Conn, std::shared_ptr<has::Writer>, has::Runner&) {
    // The client sends no line in this test, so the Parse that throws is the one the server makes
    // itself to greet.
    struct Broken : Session {
      std::optional<has::Error> Parse(std::string_view) override {
        throw std::logic_error("no greeting");
      }
      void Close() override {}
    };
    return std::make_unique<Broken>();
  });
  Start(1);
  TestClient c(server_->Port());
  EXPECT_EQ(c.ReadAll(), std::string(kGoodbye));
  ASSERT_TRUE(WaitForLog(cap_, "[0] connection closed"));
  EXPECT_TRUE(cap_.Contains("[0] CLIENT PANICKED:"));
  EXPECT_TRUE(cap_.Contains("[0] no greeting: "));
  EXPECT_EQ(slots().Free(), 1);
}

TEST_F(ClientTest, WritesAfterTheConnectionClosedDoNothing) {
  // Keeps the writer beyond its session. The factory is called while the server handles a
  // connection, hence the mutex around each use.
  std::shared_ptr<has::Writer> kept;
  std::mutex mu;
  SetFrontendFactory(
      [&](log::Conn, std::shared_ptr<has::Writer> out, has::Runner&) {
        std::lock_guard<std::mutex> lock(mu);
        kept = out;
        return std::make_unique<EchoSession>(std::move(out));
      });
  Start();
  {
    TestClient c(server_->Port());
    c.Send("quit\n");
    c.ReadAll();
  }
  ASSERT_TRUE(WaitForLog(cap_, "[0] connection closed"));
  std::lock_guard<std::mutex> lock(mu);
  has::WriteResult r = kept->Write("anyone there?");
  // A refused write shows only in the count: nothing written, yet no error reported.
  EXPECT_EQ(r.written, 0u);
  EXPECT_FALSE(r.err);
}

}  // namespace
}  // namespace tarnway::comms
