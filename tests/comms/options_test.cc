// The I/O thread count: the setting when given, else the cores the process
// may run on, which under taskset or a container's cpuset are fewer than the
// machine has.
#include "comms/options.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <thread>

namespace tarnway::comms {
namespace {

// Narrows the calling thread to its first allowed core for the scope.
class OnOneCore {
 public:
  OnOneCore() {
    ok_ = sched_getaffinity(0, sizeof(saved_), &saved_) == 0;
    if (!ok_) return;
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int c = 0; c < CPU_SETSIZE; ++c) {
      if (CPU_ISSET(c, &saved_)) {
        CPU_SET(c, &one);
        break;
      }
    }
    ok_ = sched_setaffinity(0, sizeof(one), &one) == 0;
  }
  ~OnOneCore() {
    if (ok_) sched_setaffinity(0, sizeof(saved_), &saved_);
  }
  bool Ok() const { return ok_; }

 private:
  cpu_set_t saved_;
  bool ok_ = false;
};

TEST(IoThreadCountTest, TheSettingWinsAndIsBounded) {
  EXPECT_EQ(IoThreadCount(3), 3);
  EXPECT_EQ(IoThreadCount(1'000'000), 1024);
}

TEST(IoThreadCountTest, WithoutASettingOnePerCoreTheProcessMayUse) {
  EXPECT_GE(IoThreadCount(0), 1);
  EXPECT_LE(IoThreadCount(0), static_cast<int>(std::max(
                                  1u, std::thread::hardware_concurrency())));
  OnOneCore pinned;
  if (!pinned.Ok()) GTEST_SKIP() << "cannot change the CPU affinity here";
  EXPECT_EQ(IoThreadCount(0), 1);
  EXPECT_EQ(IoThreadCount(-1), 1);
}

}  // namespace
}  // namespace tarnway::comms
