// The shutdown signal watcher, in child processes (death tests): the first
// signal starts the shutdown once, a second ends the process at once with
// status 1, and so does a shutdown that overruns its deadline.
#include "server/signals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace tarnway::server {
namespace {

using std::chrono::milliseconds;

// Waits until the first signal's work has started, then a little longer
// than anything here takes; the child is ended by the watcher before.
void waitForExit(const std::atomic<bool>& started) {
  while (!started.load()) std::this_thread::sleep_for(milliseconds(1));
  std::this_thread::sleep_for(std::chrono::seconds(60));
}

TEST(SignalsDeathTest, ASecondSignalExitsAtOnce) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        static std::atomic<bool> started{false};
        WatchShutdownSignals([] { started.store(true); },
                             std::chrono::seconds(60));
        ::kill(::getpid(), SIGTERM);
        while (!started.load()) std::this_thread::sleep_for(milliseconds(1));
        ::kill(::getpid(), SIGINT);
        waitForExit(started);
      },
      ::testing::ExitedWithCode(1),
      "Received SIGTERM, shutting down\\.(.|\n)*Received SIGINT again, "
      "exiting at once\\.");
}

TEST(SignalsDeathTest, AShutdownPastItsDeadlineExits) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        static std::atomic<bool> started{false};
        WatchShutdownSignals([] { started.store(true); }, milliseconds(200));
        ::kill(::getpid(), SIGINT);
        waitForExit(started);
      },
      ::testing::ExitedWithCode(1),
      "Received SIGINT, shutting down\\.(.|\n)*Shutdown did not finish "
      "within 200ms, exiting at once\\.");
}

TEST(SignalsTest, NothingIsRequestedBeforeASignal) {
  EXPECT_FALSE(ShutdownRequested());
}

}  // namespace
}  // namespace tarnway::server
