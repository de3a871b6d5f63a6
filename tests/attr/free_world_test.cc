// Freeing a world of linked locations with doors, bodies and pending steps
// releases every Thing: exits, slot occupants and origins hold no owning
// references, and Free calls off the steps that hold their actors.
#include <gtest/gtest.h>

#include <vector>

#include "attr/action.h"
#include "attr/body.h"
#include "attr/door.h"
#include "attr/on_action.h"
#include "attr/reset.h"
#include "attr/usable_item.h"
#include "scheduling_fixture.h"

namespace tarnway::attr::testing {
namespace {

using FreeWorldTest = ScheduledTest;

TEST_F(FreeWorldTest, FreeingTheLocationsReleasesEveryThing) {
  std::vector<has::ThingWeak> all;
  {
    has::ThingPtr hall = NewLocation("hall");
    has::ThingPtr yard = NewLocation("yard");
    FindExits(*hall).AutoLink(kEast, Inv(yard));
    has::ThingPtr door =
        NewThingWith(NewName("a door"), NewDoor(kEast, false, 1min, 0s));
    Place(door, hall);
    FindDoor(*door).OtherSide();
    FindDoor(*door).Open();  // the return is pending

    has::ThingPtr troll =
        NewThingWith(NewName("a troll"), NewBody({"HAND"}), NewInventory(),
                     NewAction(10s, 0s), NewOnAction({"growl"}));
    Place(troll, yard);
    FindAction(*troll).Schedule();
    has::ThingPtr club = NewThingWith(NewName("a club"), NewHoldable({"HAND"}));
    Place(club, troll);
    ASSERT_TRUE(FindBody(*troll).Hold(*FindHoldable(*club)));

    has::ThingPtr apple =
        NewThingWith(NewName("an apple"), NewReset(1min, 0s, true, false));
    Place(apple, hall);
    has::ThingPtr taken = FindReset(*apple).Spawn();  // reset pending
    ASSERT_NE(taken, nullptr);

    for (const has::ThingPtr& t :
         {hall, yard, door, troll, club, apple, taken}) {
      all.push_back(t);
    }
    for (const has::ThingPtr& t : FindInventory(*yard).Everything()) {
      all.push_back(t);  // the door's other side
    }
    hall->Free();
    yard->Free();
  }
  // The queue may keep a called-off step (and its actor) until the step's
  // due time, but never runs it.
  Advance(1h);
  EXPECT_TRUE(TakeInputs().empty());
  for (size_t i = 0; i < all.size(); ++i) {
    EXPECT_TRUE(all[i].expired()) << "Thing " << i << " is still alive";
  }
}

}  // namespace
}  // namespace tarnway::attr::testing
