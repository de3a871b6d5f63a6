// UnderActorLocks runs its function with the lock of the location the actor
// is in: while another thread keeps moving the actor between two locations
// (holding both their locks, as a command does), the function always finds
// the actor where it was when the function began, so nothing it reads of the
// actor is half moved. An actor in no location (for a moment, mid-move, too)
// runs nothing.
#include "cmd/actor_locks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>

#include "attr/location_locks.h"
#include "world.h"

namespace tarnway::cmd {
namespace {

using testing::Inv;
using testing::NewItem;
using testing::NewLocation;
using testing::Place;
using testing::WhereIs;

TEST(UnderActorLocksTest, HoldsTheActorsLocationWhileItMovesAbout) {
  has::ThingPtr east = NewLocation("East");
  has::ThingPtr west = NewLocation("West");
  has::ThingPtr ball = NewItem("a ball", "BALL");
  Place(ball, east);

  std::atomic<bool> stop{false};
  std::thread mover([&] {
    while (!stop) {
      attr::LocationLocks both(*Inv(east), *Inv(west));
      has::InventoryPtr from = WhereIs(ball);
      has::InventoryPtr to = from == Inv(east) ? Inv(west) : Inv(east);
      from->Disable(*ball);
      from->Remove(*ball);
      std::this_thread::yield();  // half moved, for a moment
      to->Add(ball);
      to->Enable(*ball);
    }
  });
  // Counted by runs, not tries: while the mover is descheduled mid-move,
  // every try finds the ball nowhere and runs nothing.
  constexpr int kRuns = 500;
  int ran = 0, moved_under_us = 0;
  for (long tries = 0; ran < kRuns && tries < 100'000'000; ++tries) {
    std::optional<bool> still = UnderActorLocks(ball, [&](has::Thing&) {
      has::InventoryPtr at = WhereIs(ball);
      std::this_thread::yield();
      return at && WhereIs(ball) == at;
    });
    // Caught between the two halves of a move, the ball is in no location
    // for that moment, and nothing runs.
    if (!still) continue;
    ++ran;
    moved_under_us += *still ? 0 : 1;
  }
  stop = true;
  mover.join();
  EXPECT_EQ(ran, kRuns);
  EXPECT_EQ(moved_under_us, 0);

  // Out of the world: nothing runs.
  {
    attr::LocationLocks lock(*WhereIs(ball));
    WhereIs(ball)->Disable(*ball);
    WhereIs(ball)->Remove(*ball);
  }
  bool called = false;
  EXPECT_FALSE(
      UnderActorLocks(ball, [&](has::Thing&) { return called = true; }));
  EXPECT_FALSE(called);
  EXPECT_FALSE(UnderActorLocks(nullptr, [](has::Thing&) { return 1; }));
  east->Free();
  west->Free();
  ball->Free();
}

}  // namespace
}  // namespace tarnway::cmd
