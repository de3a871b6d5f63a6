/*
 * Walks a ConnectionCount through adds and removes near its two limits, the total first and the
 * share of one address second. Of and Total show that a refused add leaves no trace.
 */
#include "web/connection_count.h"

#include <gtest/gtest.h>

namespace tarnway::web {
namespace {

TEST(ConnectionCountTest, LimitsEachAddressAndAll) {
  ConnectionCount count(3, 2);
  EXPECT_TRUE(count.TryAdd("10.0.0.1"));
  EXPECT_TRUE(count.TryAdd("10.0.0.1"));
  EXPECT_FALSE(count.TryAdd("10.0.0.1"));  // its own limit
  EXPECT_TRUE(count.TryAdd("10.0.0.2"));
  EXPECT_FALSE(count.TryAdd("10.0.0.3"));  // the total
  EXPECT_EQ(count.Total(), 3u);
  EXPECT_EQ(count.Of("10.0.0.3"), 0u);

  count.Remove("10.0.0.1");
  EXPECT_EQ(count.Of("10.0.0.1"), 1u);
  EXPECT_TRUE(count.TryAdd("10.0.0.3"));
  EXPECT_FALSE(count.TryAdd("10.0.0.1"));
}

// The counts are unsigned: going below zero would wrap to a huge number and refuse the adds that
// follow.
TEST(ConnectionCountTest, RemovingWhatWasNeverAddedChangesNothing) {
  ConnectionCount count(2, 2);
  count.Remove("10.0.0.9");
  EXPECT_EQ(count.Total(), 0u);
  EXPECT_TRUE(count.TryAdd("10.0.0.9"));
  count.Remove("10.0.0.9");
  count.Remove("10.0.0.9");
  EXPECT_EQ(count.Total(), 0u);
  EXPECT_TRUE(count.TryAdd("a"));
  EXPECT_TRUE(count.TryAdd("b"));
  EXPECT_FALSE(count.TryAdd("c"));
}

}  // namespace
}  // namespace tarnway::web
