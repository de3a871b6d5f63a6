// A batch takes the send scheduling of its own thread only, for connections
// held by a shared_ptr, until the outermost batch ends; the text then goes
// out, in order and in one send, and neither a connection ending inside a
// batch nor a Close while another thread's batch holds the send loses or
// breaks anything.
#include "comms/wake_batch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "comms/connection.h"
#include "fake_transport.h"
#include "testing/poll.h"

namespace tarnway::comms {
namespace {

using namespace std::chrono_literals;
using testing::FakeTransport;
using testing::Loop;
using testing::Sent;

class WakeBatchTest : public ::testing::Test {
 protected:
  std::shared_ptr<Connection> connect(std::chrono::nanoseconds close_wait) {
    return std::make_shared<Connection>(
        std::make_unique<FakeTransport>(loop_.Io(), sent_),
        Connection::Limits{1 << 20, 10s, close_wait});
  }
  // Waits (up to 10 s) until the transport has sent want.
  bool sentAll(const std::string& want) {
    return tarnway::testing::PollUntil([&] { return sent_->Bytes() == want; },
                                       10s, 1ms);
  }

  std::shared_ptr<Sent> sent_ = std::make_shared<Sent>();
  Loop loop_;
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

TEST_F(WakeBatchTest, ConnectionNotHeldBySharedPtrIsNotPostponed) {
  Connection conn(std::make_unique<FakeTransport>(loop_.Io(), sent_),
                  Connection::Limits{1 << 20, 10s, 1s});
  WakeBatch batch;
  EXPECT_FALSE(WakeBatch::Postpone(conn));
}

TEST_F(WakeBatchTest, TextWrittenInsideABatchGoesOutInOrderInOneSend) {
  auto conn = connect(1s);
  {
    WakeBatch batch;
    conn->Write("one,");
    conn->Write("two,");
    conn->WritePrompted("three.", ">");
    // Nothing is scheduled before the batch ends.
    loop_.Run([] {});
    EXPECT_EQ(sent_->Sends(), 0);
  }
  ASSERT_TRUE(sentAll("one,two,three.>"));
  EXPECT_EQ(sent_->Sends(), 1);
  loop_.Close(conn);
}

TEST_F(WakeBatchTest, OnTheConnectionsOwnThreadTheSendStartsInPlace) {
  auto conn = connect(1s);
  loop_.Run([&] {
    {
      WakeBatch batch;
      conn->Write("answer\n");
      conn->Write("more\n");
    }
    // Started by the batch's end itself, not by a later handler.
    EXPECT_EQ(sent_->Sends(), 1);
  });
  EXPECT_EQ(sent_->Bytes(), "answer\r\nmore\r\n");
  loop_.Close(conn);
}

TEST_F(WakeBatchTest, ConnectionEndingInsideABatchIsSkipped) {
  WakeBatch batch;
  auto conn = connect(1s);
  conn->Write("bye");
  loop_.Close(conn);
  conn.reset();  // the batch's end finds it gone
  EXPECT_EQ(sent_->Bytes(), "bye");
}

TEST_F(WakeBatchTest, CloseSendsTextWhoseSendAnotherThreadStillHolds) {
  // Without its own flush Close would wait the whole close_wait for a send
  // nobody scheduled, then drop the text.
  auto conn = connect(30s);
  std::promise<void> written, closed;
  std::thread other([&] {
    WakeBatch batch;
    conn->Write("queued");
    written.set_value();
    closed.get_future().wait();
  });
  written.get_future().wait();
  loop_.Close(conn);
  closed.set_value();
  other.join();
  EXPECT_EQ(sent_->Bytes(), "queued");
}

}  // namespace
}  // namespace tarnway::comms
