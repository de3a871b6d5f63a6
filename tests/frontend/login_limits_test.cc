// The slowing of an address that keeps failing to log in, on a fake clock.
#include "frontend/login_limits.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace tarnway::frontend {
namespace {

using namespace std::chrono_literals;

class LoginThrottleTest : public ::testing::Test {
 protected:
  std::chrono::steady_clock::time_point now_{};
  LoginThrottle throttle_{[this] { return now_; }};

  void failTimes(std::string_view address, int n) {
    for (int i = 0; i < n; ++i) throttle_.Failed(address);
  }
};

TEST_F(LoginThrottleTest, FewFailuresAreNotSlowed) {
  failTimes("10.0.0.1", kAddressFailures - 1);
  EXPECT_EQ(throttle_.Wait("10.0.0.1"), 0s);
}

TEST_F(LoginThrottleTest, AnAddressThatKeepsFailingWaitsAfterEachFailure) {
  failTimes("10.0.0.1", kAddressFailures);
  EXPECT_EQ(throttle_.Wait("10.0.0.1"), kAddressPause);
  EXPECT_EQ(throttle_.Wait("10.0.0.2"), 0s);  // others are not slowed
  now_ += 10s;
  EXPECT_EQ(throttle_.Wait("10.0.0.1"), kAddressPause - 10s);
  now_ += kAddressPause;
  EXPECT_EQ(throttle_.Wait("10.0.0.1"), 0s);
  throttle_.Failed("10.0.0.1");  // one more: another pause
  EXPECT_EQ(throttle_.Wait("10.0.0.1"), kAddressPause);
}

TEST_F(LoginThrottleTest, AnAddressIsForgottenAfterAQuietWindow) {
  failTimes("10.0.0.1", kAddressFailures);
  now_ += kAddressWindow + 1s;
  EXPECT_EQ(throttle_.Wait("10.0.0.1"), 0s);
  throttle_.Failed("10.0.0.1");
  EXPECT_EQ(throttle_.Wait("10.0.0.1"), 0s);  // counting from one again
}

TEST_F(LoginThrottleTest, AnUnknownAddressIsNeverSlowed) {
  failTimes("", kAddressFailures * 2);
  EXPECT_EQ(throttle_.Wait(""), 0s);
}

TEST_F(LoginThrottleTest, ManyAddressesStayBounded) {
  // The oldest makes room; the newest is still known.
  for (size_t i = 0; i < kMaxAddresses + 10; ++i) {
    now_ += 1ms;
    failTimes("a" + std::to_string(i), kAddressFailures);
  }
  EXPECT_GT(throttle_.Wait("a" + std::to_string(kMaxAddresses + 9)), 0s);
  EXPECT_EQ(throttle_.Wait("a0"), 0s);
}

}  // namespace
}  // namespace tarnway::frontend
