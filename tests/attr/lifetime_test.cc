// Freeing and dropping worlds of nested Things: nothing may be left behind
// (LeakSanitizer checks the cycles) and nothing may be touched after its
// storage goes (AddressSanitizer checks the back references).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "attr/alias.h"
#include "attr/description.h"
#include "attr/inventory.h"
#include "attr/locate.h"
#include "attr/name.h"
#include "attr/player.h"
#include "attr/start.h"
#include "attr/thing.h"
#include "attr/vetoes.h"
#include "fakes.h"

namespace tarnway::attr {
namespace {

struct World {
  has::ThingPtr room;
  std::vector<has::ThingWeak> all;
};

// A room with a player carrying a bag with a coin, a chest with a box with
// a gem, and a disabled ball; every Thing with the usual attributes.
World makeWorld(const std::shared_ptr<has::Writer>& writer) {
  auto thing = [](const char* name, auto&&... more) {
    return NewThingWith(NewName(name), NewAlias({name}),
                        NewDescription("Plain."), std::move(more)...);
  };
  has::ThingPtr coin = thing("coin");
  has::ThingPtr bag = thing("bag", NewInventory(coin));
  has::ThingPtr hero = thing("hero", NewPlayer(writer), NewInventory(bag));
  has::ThingPtr gem = thing("gem");
  has::ThingPtr box = thing("box", NewInventory(gem));
  has::ThingPtr chest =
      thing("chest", NewInventory(box), NewVetoes({NewVeto("GET", "No.")}));
  has::ThingPtr ball = thing("ball");
  has::ThingPtr room = thing("room", NewStart(), NewInventory(hero, chest));
  FindInventory(*room).Add(ball);
  room->SetOrigins();
  return {room, {coin, bag, hero, gem, box, chest, ball, room}};
}

bool allGone(const World& w) {
  for (const auto& weak : w.all) {
    if (!weak.expired()) return false;
  }
  return true;
}

TEST(LifetimeTest, FreeingAWorldLeavesNothingBehind) {
  auto writer = std::make_shared<testing::RecordingWriter>();
  const uint64_t before = ThingCount();
  World w = makeWorld(writer);
  EXPECT_EQ(ThingCount(), before + 8);
  has::ThingPtr hero = FindInventory(*w.room).Players()[0];

  w.room->Free();
  w.room.reset();
  // The player is not freed with its location (it leaves by quitting) but
  // the location no longer holds it.
  EXPECT_FALSE(hero->Freed());
  EXPECT_EQ(FindLocate(*hero).Where(), nullptr);
  hero->Free();
  hero.reset();
  EXPECT_TRUE(allGone(w));
  EXPECT_EQ(ThingCount(), before);
}

TEST(LifetimeTest, DroppingAWorldWithoutFreeLeavesNothingBehind) {
  auto writer = std::make_shared<testing::RecordingWriter>();
  const uint64_t before = ThingCount();
  World w = makeWorld(writer);
  w.room.reset();
  EXPECT_TRUE(allGone(w));
  EXPECT_EQ(ThingCount(), before);
}

TEST(LifetimeTest, DeepCopiesAreIndependentWorlds) {
  auto writer = std::make_shared<testing::RecordingWriter>();
  World w = makeWorld(writer);
  has::ThingPtr copy = w.room->DeepCopy();
  has::ThingList inside = FindInventory(*copy).Contents();
  ASSERT_EQ(inside.size(), 1u);  // The chest; players are not copied.
  has::ThingWeak copied_chest = inside[0];
  inside.clear();
  w.room.reset();
  EXPECT_TRUE(allGone(w));
  EXPECT_FALSE(copied_chest.expired());
  copy.reset();
  EXPECT_TRUE(copied_chest.expired());
}

TEST(LifetimeTest, ACommandHoldingAFreedThingStillReadsItSafely) {
  auto writer = std::make_shared<testing::RecordingWriter>();
  World w = makeWorld(writer);
  // A command in progress holds the gem and an attribute it found.
  has::ThingPtr chest = FindInventory(*w.room).Search("CHEST");
  has::ThingPtr box = FindInventory(*chest).Search("BOX");
  has::ThingPtr gem = FindInventory(*box).Search("GEM");
  chest.reset();
  box.reset();
  has::Name& name = FindName(*gem);
  has::Locate& locate = FindLocate(*gem);

  w.room->Free();
  w.room.reset();
  EXPECT_TRUE(gem->Freed());
  EXPECT_EQ(name.Text("?"), "gem");      // Found before Free.
  EXPECT_EQ(locate.Where(), nullptr);    // Cleared by Free.
  EXPECT_FALSE(FindName(*gem).Found());  // Nothing found after Free.
  EXPECT_EQ(FindInventory(*gem).Search("X"), nullptr);
  EXPECT_FALSE(gem->UID().empty());
  gem.reset();
  EXPECT_TRUE(allGone(w));
}

TEST(LifetimeTest, ThingDroppedWhileItsItemIsHeldElsewhere) {
  has::ThingPtr coin = NewThingWith(NewName("a coin"));
  has::Locate* locate = nullptr;
  {
    has::ThingPtr purse = NewThingWith(NewInventory(coin));
    locate = &FindLocate(*coin);
    EXPECT_NE(locate->Where(), nullptr);
  }
  // The purse's storage is gone; the coin's back reference is only weak.
  EXPECT_EQ(locate->Where(), nullptr);
  EXPECT_EQ(FindLocate(*coin).Where(), nullptr);
}

TEST(LifetimeTest, ConcurrentReadersAndWritersOfOneThing) {
  has::ThingPtr t = NewThingWith(NewName("a ball"), NewAlias({"ball"}));
  std::atomic<bool> stop{false};
  std::thread writer([&] {
    for (int i = 0; i < 2000; ++i) {
      auto d = NewDescription("x");
      has::Attribute* raw = d.get();
      t->Add(std::move(d));
      t->Remove(raw);
    }
    stop = true;
  });
  std::thread reader([&] {
    while (!stop) {
      EXPECT_EQ(FindName(*t).Text("?"), "a ball");
      EXPECT_TRUE(FindAlias(*t).HasAlias("BALL"));
    }
  });
  writer.join();
  reader.join();
}

}  // namespace
}  // namespace tarnway::attr
