// A batch takes the writer wake-ups of its own thread only, for connections
// held by a shared_ptr, until the outermost batch ends; the text still goes
// out, in order, once it does, and neither a connection ending inside a
// batch nor a Close while another thread's batch holds the wake-up loses or
// breaks anything.
#include "comms/wake_batch.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "comms/connection.h"

namespace tarnway::comms {
namespace {

using namespace std::chrono_literals;

// A connection over one end of a socket pair; the test reads the other.
class WakeBatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int fds[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
    conn_fd_ = fds[0];
    peer_ = fds[1];
  }
  void TearDown() override { ::close(peer_); }

  std::shared_ptr<Connection> connect(std::chrono::nanoseconds close_wait) {
    return std::make_shared<Connection>(
        Fd(conn_fd_), Connection::Limits{1 << 20, 10s, close_wait});
  }

  // What the peer reads until it holds `want` (or 10 s pass).
  std::string readUntil(const std::string& want) {
    std::string got;
    auto until = std::chrono::steady_clock::now() + 10s;
    while (got.find(want) == std::string::npos &&
           std::chrono::steady_clock::now() < until) {
      pollfd p{peer_, POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      char buf[256];
      ssize_t n = ::read(peer_, buf, sizeof buf);
      if (n <= 0) break;
      got.append(buf, static_cast<size_t>(n));
    }
    return got;
  }

  int conn_fd_ = -1;
  int peer_ = -1;
};

TEST_F(WakeBatchTest, PostponesOnlyInsideTheOutermostBatchOfItsThread) {
  auto conn = connect(1s);
  EXPECT_FALSE(WakeBatch::Postpone(*conn));
  {
    WakeBatch outer;
    EXPECT_TRUE(WakeBatch::Postpone(*conn));
    EXPECT_FALSE(std::async(std::launch::async,
                            [&] { return WakeBatch::Postpone(*conn); })
                     .get())
        << "another thread's writes are not batched";
    { WakeBatch inner; }
    EXPECT_TRUE(WakeBatch::Postpone(*conn)) << "the inner end left it open";
  }
  EXPECT_FALSE(WakeBatch::Postpone(*conn));
}

TEST_F(WakeBatchTest, ConnectionNotHeldBySharedPtrIsWokenAtOnce) {
  Connection conn(Fd(conn_fd_), Connection::Limits{1 << 20, 10s, 1s});
  WakeBatch batch;
  EXPECT_FALSE(WakeBatch::Postpone(conn));
}

TEST_F(WakeBatchTest, TextWrittenInsideABatchGoesOutInOrder) {
  auto conn = connect(1s);
  {
    WakeBatch batch;
    conn->Write("one,");
    conn->Write("two,");
    conn->Write("three.");
  }
  EXPECT_EQ(readUntil("three."), "one,two,three.");
  EXPECT_FALSE(conn->Close());
}

TEST_F(WakeBatchTest, ConnectionEndingInsideABatchIsSkipped) {
  WakeBatch batch;
  auto conn = connect(1s);
  conn->Write("bye");
  EXPECT_FALSE(conn->Close());
  conn.reset();  // the batch's end finds it gone
}

TEST_F(WakeBatchTest, CloseSendsTextWhoseWakeAnotherThreadStillHolds) {
  // Without its own wake-up Close would wait the whole close_wait for a
  // writer nobody woke, then drop the text.
  auto conn = connect(30s);
  std::promise<void> written, closed;
  std::thread other([&] {
    WakeBatch batch;
    conn->Write("queued");
    written.set_value();
    closed.get_future().wait();
  });
  written.get_future().wait();
  EXPECT_FALSE(conn->Close());
  closed.set_value();
  other.join();
  EXPECT_EQ(readUntil("queued"), "queued");
}

}  // namespace
}  // namespace tarnway::comms
