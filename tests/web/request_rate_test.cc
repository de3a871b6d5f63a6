// The per-address HTTP request limit: a burst of twice the rate, refilled
// at the rate, each address on its own.
#include "web/request_rate.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace tarnway::web {
namespace {

using namespace std::chrono_literals;

class RequestRateTest : public ::testing::Test {
 protected:
  std::chrono::steady_clock::time_point now_{};
  RequestRate rate_{10, [this] { return now_; }};

  int allowedOf(const std::string& ip, int tries) {
    int n = 0;
    for (int i = 0; i < tries; ++i) n += rate_.Allow(ip) ? 1 : 0;
    return n;
  }
};

TEST_F(RequestRateTest, ABurstOfTwiceTheRateThenTheRateItself) {
  EXPECT_EQ(allowedOf("10.0.0.1", 25), 20);
  EXPECT_FALSE(rate_.Allow("10.0.0.1"));
  // Another address is not held back by the first.
  EXPECT_EQ(allowedOf("10.0.0.2", 5), 5);
  now_ += 500ms;
  EXPECT_EQ(allowedOf("10.0.0.1", 10), 5);
  // A long pause fills the bucket, no more.
  now_ += 1h;
  EXPECT_EQ(allowedOf("10.0.0.1", 25), 20);
}

}  // namespace
}  // namespace tarnway::web
