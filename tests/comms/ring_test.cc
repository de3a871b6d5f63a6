/*
 * Checks a ring with four places: new values enter at the front, Popd takes from the back, and on
 * an empty ring reads give 0 while replacing and popping do nothing.
 */
#include "comms/ring.h"

#include <gtest/gtest.h>

namespace tarnway::comms {
namespace {

TEST(Ring, ZeroRingIsEmpty) {
  Ring r;
  EXPECT_TRUE(r.Empty());
  EXPECT_EQ(r.Len(), 0);
  EXPECT_EQ(r.First(), 0);
  EXPECT_EQ(r.Last(), 0);
  EXPECT_EQ(r.String(), "[]");
  r.FirstReplace(7);  // nothing to replace
  r.LastReplace(7);
  r.Popd();
  EXPECT_TRUE(r.Empty());
  EXPECT_EQ(r.Cap(), 4);
}

TEST(Ring, UnshiftPutsNewValuesFirstAndPopdDropsTheOldest) {
  Ring r;
  r.Unshift(1);
  r.Unshift(2);
  r.Unshift(3);
  EXPECT_EQ(r.String(), "[3 2 1]");
  EXPECT_EQ(r.First(), 3);
  EXPECT_EQ(r.Last(), 1);
  r.Popd();
  EXPECT_EQ(r.String(), "[3 2]");
  r.FirstReplace(30);
  r.LastReplace(20);
  EXPECT_EQ(r.String(), "[30 20]");
}

TEST(Ring, HoldsFourAndUnshiftOnFullDropsTheLast) {
  Ring r;
  for (int v = 1; v <= 4; ++v) r.Unshift(v);
  EXPECT_TRUE(r.Full());
  EXPECT_EQ(r.String(), "[4 3 2 1]");
  r.Unshift(5);
  EXPECT_EQ(r.Len(), 4);
  EXPECT_EQ(r.String(), "[5 4 3 2]");
}

TEST(Ring, CountersWrapAt256) {
  Ring r;
  // Far more operations than the counters can count: they wrap, the ring
  // keeps working.
  for (int v = 0; v < 1000; ++v) {
    // The ring first fills at v = 3 and the pop leaves [3 2 1]. From then on each pass adds one
    // value and drops the oldest, so 999, 998 and 997 remain.
    r.Unshift(v);
    if (r.Full()) r.Popd();
  }
  EXPECT_EQ(r.Len(), 3);
  EXPECT_EQ(r.String(), "[999 998 997]");
  while (!r.Empty()) r.Popd();
  EXPECT_EQ(r.String(), "[]");
}

}  // namespace
}  // namespace tarnway::comms
