// The output side of a connection without a socket: layout by the
// connection's own settings, the bounded queue, the write deadline, Hangup
// and what is (not) sent once closing has begun.
#include "comms/connection.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "fake_transport.h"
#include "testing/poll.h"

namespace tarnway::comms {
namespace {

using namespace std::chrono_literals;
using testing::FakeTransport;
using testing::Loop;
using testing::Sent;

class ConnectionTest : public ::testing::Test {
 protected:
  std::shared_ptr<Connection> connect(Connection::Limits limits = {},
                                      TextSettings text = {}) {
    auto conn = std::make_shared<Connection>(
        std::make_unique<FakeTransport>(loop_.Io(), sent_), limits,
        std::make_unique<PlainPresentation>(text));
    // Run waits until the handler is set on the loop's thread, so no test can write before a wake
    // would be counted.
    loop_.Run([&] { conn->SetWakeHandler([this] { ++wakes_; }); });
    return conn;
  }
  // Sends complete on the loop's thread, so the bytes are polled for. The match is exact: a
  // surplus byte fails it just as a missing one does.
  bool sentAll(const std::string& want) {
    return tarnway::testing::PollUntil([&] { return sent_->Bytes() == want; },
                                       10s, 1ms);
  }
  bool woken() {
    return tarnway::testing::PollUntil([&] { return wakes_ > 0; }, 10s, 1ms);
  }

  std::shared_ptr<Sent> sent_ = std::make_shared<Sent>();
  std::atomic<int> wakes_{0};
  // Declared last and so destroyed first: its destructor joins the loop's thread, after which no
  // handler can touch wakes_.
  Loop loop_;
};

struct LayoutCase {
  const char* name;
  TextSettings settings;
  std::string in;
  std::string want;
};

class LayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutTest, TextIsLaidOutByTheConnectionsSettings) {
  std::string out;
  LayOut(GetParam().in, GetParam().settings, out);
  EXPECT_EQ(out, GetParam().want);
}

// Seventeen words of four letters, 84 columns in all. Sixteen of them take 79, so at width 80 only
// the last word moves down; at width 20 four words take 19 and the fifth would reach 24.
const std::string kLong =
    "aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj kkkk llll mmmm nnnn "
    "oooo pppp qqqq";

// The settings are given as fold width (0 for none), carriage returns before line feeds, and
// colour. The names become part of the test names, so they must be unique and hold no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutTest,
    ::testing::Values(
        LayoutCase{"Default", {}, "one\ntwo\n", "one\r\ntwo\r\n"},
        LayoutCase{"FoldsAt80",
                   {},
                   kLong,
                   "aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj kkkk "
                   "llll mmmm nnnn oooo pppp\r\nqqqq"},
        LayoutCase{"Width20",
                   {20, true, true},
                   kLong.substr(0, 30),
                   "aaaa bbbb cccc dddd\r\neeee ffff"},
        LayoutCase{"NoFolding", {0, true, true}, kLong, kLong},
        LayoutCase{"BareLineFeeds", {80, false, true}, "a\nb\n", "a\nb\n"},
        LayoutCase{
            "NoColour", {80, true, false}, "\x1b[31mred\x1b[0m\n", "red\r\n"},
        LayoutCase{"Empty", {}, "", ""}),
    [](const auto& c) { return c.param.name; });

TEST_F(ConnectionTest, SettingsChangedUnderTheLockApplyToLaterText) {
  auto conn = connect();
  conn->Write("one two three\n");
  // The cast holds because connect() always installs a PlainPresentation.
  conn->WithPresentation([](Presentation& p) {
    static_cast<PlainPresentation&>(p).Settings().fold_width = 4;
  });
  // At width 4 no two of these words fit on one line, and "three", itself wider than the limit, is
  // still sent unbroken.
  conn->Write("one two three\n");
  EXPECT_TRUE(sentAll("one two three\r\none\r\ntwo\r\nthree\r\n"))
      << sent_->Bytes();
  loop_.Close(conn);
}

TEST_F(ConnectionTest, ThePlayersColourChoiceAppliesToLaterText) {
  auto conn = connect();
  EXPECT_TRUE(conn->Colour());
  conn->Write("\x1b[31mred\n");
  conn->SetColour(false);
  EXPECT_FALSE(conn->Colour());
  // With colour off the escape sequence is removed and the text around it stays.
  conn->Write("\x1b[31mred\n");
  EXPECT_TRUE(sentAll("\x1b[31mred\r\nred\r\n")) << sent_->Bytes();
  loop_.Close(conn);
}

TEST_F(ConnectionTest, OverflowFailsTheWriteRecordsItAndWakesTheReader) {
  sent_->hold = true;  // nothing drains
  // The limit is 100 bytes. The first write of 150 passes because the queue is empty; after it
  // even one byte more overflows. The 10 s write deadline is too long to be what fails here.
  auto conn = connect({100, 10s, 100ms});
  EXPECT_EQ(conn->Write(std::string(150, 'a')).written, 150u)
      << "one write is taken whole when nothing is queued";
  has::WriteResult r = conn->Write("b");
  ASSERT_TRUE(r.err);
  EXPECT_EQ(r.err->Text(), "write 10.1.2.3:4567: output queue full");
  ASSERT_TRUE(conn->Err().Look());
  EXPECT_TRUE(conn->Err().Fatal());
  EXPECT_TRUE(woken());
  EXPECT_EQ(conn->Write("c").written, 0u) << "nothing after a fatal error";
  // The held send completes only when the transport is aborted, so the close can finish in no
  // other way.
  loop_.Close(conn);
  EXPECT_TRUE(sent_->Aborted()) << "the stalled peer is given up on";
}

TEST_F(ConnectionTest, WriteDeadlineEndsAStalledSend) {
  sent_->hold = true;
  // The output limit is far above the five bytes written, so only the 50 ms deadline can end this
  // send.
  auto conn = connect({1 << 20, 50ms, 10s});
  conn->Write("stuck");
  EXPECT_TRUE(woken());
  ASSERT_TRUE(conn->Err().Look());
  EXPECT_EQ(conn->Err().Look()->Kind(), has::ErrorKind::kTimeout);
  EXPECT_EQ(conn->Err().Look()->Text().rfind("write 10.1.2.3:4567: ", 0), 0u);
  // Checked before Close, so the abort is the deadline's own doing.
  EXPECT_TRUE(sent_->Aborted());
  loop_.Close(conn);
}

TEST_F(ConnectionTest, HangupRecordsItsReasonAndTheFarewellStillGoesOut) {
  auto conn = connect();
  conn->Write("before\n");
  std::thread([&] { conn->Hangup("server stopping"); }).join();
  EXPECT_TRUE(woken());
  ASSERT_TRUE(conn->Err().Look());
  EXPECT_EQ(conn->Err().Look()->Kind(), has::ErrorKind::kClosed);
  EXPECT_EQ(conn->Err().Look()->Text(), "server stopping");
  // Unlike an overflow, a hangup still lets text be queued until Close, which sends it before it
  // finishes.
  conn->Write("farewell\n");
  loop_.Close(conn);
  EXPECT_EQ(sent_->Bytes(), "before\r\nfarewell\r\n");
  EXPECT_FALSE(sent_->Aborted());
}

// Writers on many threads while the connection's own thread closes it: what
// went out is whole writes only, each writer's in the order it wrote them
// and without a gap, and nothing is sent once the close is done.
TEST_F(ConnectionTest, ManyWritersWhileItClosesLeaveWholeWritesInOrder) {
  Connection::Limits limits;
  // 160000 lines of at most 10 bytes each, as in "w7:19999\r\n", come to 1.6 MB, well below this
  // limit.
  limits.output_limit = 8 << 20;  // room for every line: none is dropped
  auto conn = connect(limits);
  constexpr int kWriters = 8;
  constexpr int kLines = 20000;
  std::atomic<bool> go{false};
  std::atomic<int> taken{0};
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w) {
    writers.emplace_back([&, w] {
      while (!go) std::this_thread::yield();
      for (int i = 0; i < kLines; ++i) {
        const std::string line =
            "w" + std::to_string(w) + ":" + std::to_string(i) + "\n";
        if (conn->Write(line).written != 0) ++taken;
      }
    });
  }
  go = true;
  // Closing only after more than 100 writes were taken makes sure that there is output to check.
  ASSERT_TRUE(
      tarnway::testing::PollUntil([&] { return taken > 100; }, 10s, 100us));
  loop_.Close(conn);
  // Copied while writers may still be running, so that anything sent after the close shows up as a
  // difference once they are joined.
  const std::string at_close = sent_->Bytes();
  for (std::thread& t : writers) t.join();
  EXPECT_EQ(sent_->Bytes(), at_close) << "sent after the close";
  // At least one write must have been refused, or the close did not overlap the writing and the
  // test proved nothing.
  EXPECT_LT(taken.load(), kWriters * kLines) << "the close came too late";

  std::map<int, int> next;  // writer -> the line it should have sent next
  size_t lines = 0;
  for (size_t at = 0; at < at_close.size();) {
    size_t end = at_close.find("\r\n", at);
    ASSERT_NE(end, std::string::npos) << "a torn write at " << at;
    const std::string line = at_close.substr(at, end - at);
    const size_t colon = line.find(':');
    ASSERT_TRUE(line[0] == 'w' && colon != std::string::npos) << line;
    const int w = std::stoi(line.substr(1, colon - 1));
    // The expected number starts at 0 for each writer and goes up with each line. After w3:0 and
    // w3:1 only w3:2 passes, so a gap, a repeat or a swap fails.
    EXPECT_EQ(std::stoi(line.substr(colon + 1)), next[w]++) << line;
    ++lines;
    at = end + 2;
  }
  // Equal totals mean that no write reported as taken was lost and no refused one was sent.
  EXPECT_EQ(lines, static_cast<size_t>(taken.load()));
}

TEST_F(ConnectionTest, NothingIsTakenOnceClosingHasBegun) {
  auto conn = connect();
  loop_.Close(conn);
  EXPECT_EQ(conn->Write("late").written, 0u);
  EXPECT_FALSE(conn->Write("late").err);
  // Closing with an empty queue sends nothing of its own either.
  EXPECT_EQ(sent_->Sends(), 0);
}

TEST_F(ConnectionTest, EchoAndGmcpAreNotCarriedAsPlainText) {
  auto conn = connect();
  conn->SetEcho(false);
  conn->SendGmcp("Room.Info", "{}");
  // The prompt follows the text without a line end. The exact match below also shows that the echo
  // change and the GMCP message left no bytes.
  conn->WritePrompted("text\n", ">");
  EXPECT_TRUE(sentAll("text\r\n>"));
  loop_.Close(conn);
}

}  // namespace
}  // namespace tarnway::comms
