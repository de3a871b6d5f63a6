// IsParent: containment found by following Locate upward, and through the
// Things directly inside t.
#include <gtest/gtest.h>

#include "attr/inventory.h"
#include "attr/name.h"
#include "attr/thing.h"
#include "zones/zones.h"

namespace tarnway::zones {
namespace {

// Builds a small tree of nested Things and asks IsParent about pairs from it, in both directions.
class IsParentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // room holds box, box holds bag, bag holds coin; room also holds
    // shelf.
    coin_ = attr::NewThingWith(attr::NewName("a coin"));
    bag_ =
        attr::NewThingWith(attr::NewName("a bag"), attr::NewInventory(coin_));
    box_ = attr::NewThingWith(attr::NewName("a box"), attr::NewInventory(bag_));
    shelf_ = attr::NewThingWith(attr::NewName("a shelf"), attr::NewInventory());
    room_ = attr::NewThingWith(attr::NewInventory(box_, shelf_));
    loose_ = attr::NewThingWith(attr::NewName("a stone"));
  }
  void TearDown() override {
    room_->Free();
    // The stone is in no inventory, so freeing the room cannot reach it.
    loose_->Free();
  }

  has::ThingPtr coin_, bag_, box_, shelf_, room_, loose_;
};

TEST_F(IsParentTest, Answers) {
  struct Case {
    const char* name;
    // References to the fixture's own pointers, which outlive the table.
    const has::ThingPtr& p;
    const has::ThingPtr& t;
    bool want;
  };
  // The answer depends on direction. For coin and box the way up from the coin goes through the
  // bag to the box, so it is true; for box and bag the way up from the box leads to the room and
  // misses the bag, so it is false. A Thing counts as its own parent.
  const Case cases[] = {
      {"itself", coin_, coin_, true},
      {"t encloses p", coin_, box_, true},
      {"t encloses p at depth", coin_, room_, true},
      {"t sits inside p", box_, bag_, false},
      {"t's content is p", bag_, box_, true},
      {"t's content encloses p", bag_, room_, true},
      {"unrelated", coin_, shelf_, false},
      {"p in no inventory", loose_, room_, false},
      {"t holds nothing", room_, loose_, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsParent(*c.p, *c.t), c.want) << c.name;
  }
}

TEST_F(IsParentTest, DisabledThingsCount) {
  has::ThingPtr hidden = attr::NewThing();
  // Added but not enabled, so the Thing is out of play. It is still found from the shelf, and from
  // the room one level further up.
  attr::FindInventory(*shelf_).Add(hidden);
  EXPECT_TRUE(IsParent(*hidden, *shelf_));
  EXPECT_TRUE(IsParent(*hidden, *room_));
}

}  // namespace
}  // namespace tarnway::zones
