// The "I/O thread only" check: a connection's executor (a socket's, or a
// strand of one) knows whether the calling thread is running its loop, and
// the check stops the process when it is not.
#include "comms/loop_thread.h"

#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>
#include <future>
#include <string>
#include <thread>

namespace tarnway::comms {
namespace {

struct ExecutorCase {
  const char* name;
  bool strand;
};

class LoopThreadTest : public ::testing::TestWithParam<ExecutorCase> {
 protected:
  boost::asio::any_io_executor executor() {
    // Each call makes a new strand, so a test calls this once and reuses the result for both
    // posting and checking.
    if (GetParam().strand) return boost::asio::make_strand(ctx_);
    return socket_.get_executor();
  }

  // Declared before the socket, which refers to it, so that it is destroyed after it.
  boost::asio::io_context ctx_;
  boost::asio::ip::tcp::socket socket_{ctx_};
};

TEST_P(LoopThreadTest, OnlyTheThreadRunningTheLoopIsInIt) {
  boost::asio::any_io_executor ex = executor();
  EXPECT_FALSE(InLoopThread(ex)) << "not running at all";
  std::promise<bool> inside;
  // Queued before any thread runs the loop: run() would return at once if it found no work.
  boost::asio::post(ex, [&] { inside.set_value(InLoopThread(ex)); });
  std::promise<bool> elsewhere;
  std::thread runner([&] { ctx_.run(); });
  // False whether or not the runner is still in run(), as the answer depends on the calling
  // thread.
  std::thread other([&] { elsewhere.set_value(InLoopThread(ex)); });
  EXPECT_TRUE(inside.get_future().get());
  EXPECT_FALSE(elsewhere.get_future().get());
  other.join();
  runner.join();
}

TEST_P(LoopThreadTest, TheCheckStopsACallerOffTheLoop) {
  if (!sync::kRoleChecks) GTEST_SKIP() << "role checks are off in this build";
  boost::asio::any_io_executor ex = executor();
  // The death happens in a child process, so the loop is still usable here afterwards.
  EXPECT_DEATH(AssertInLoopThread(ex), "thread role broken: I/O thread only");
  boost::asio::post(ex, [ex] { AssertInLoopThread(ex); });
  // The test's own thread runs the loop this time; a count of 1 means the handler ran and its
  // check let it through.
  EXPECT_EQ(ctx_.run(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Executors, LoopThreadTest,
                         ::testing::Values(ExecutorCase{"Socket", false},
                                           ExecutorCase{"Strand", true}),
                         [](const auto& param_info) {
                           return std::string(param_info.param.name);
                         });

}  // namespace
}  // namespace tarnway::comms
