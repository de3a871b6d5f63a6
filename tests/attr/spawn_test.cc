/*
 * Exercises Reset's Spawn, which puts a copy of a spawnable Thing in play and takes the original
 * out of play until its reset comes due. The tests look at both sides of the exchange: where the
 * copy and the original end up, and which "$RESET" inputs arrive as the fake clock moves. A
 * container is the harder case, because its contents are either copied or moved, and resets
 * already running carry over to the copies.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "attr/alias.h"
#include "attr/reset.h"
#include "scheduling_fixture.h"

namespace tarnway::attr::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

has::ThingPtr named(std::string name, std::string ref) {
  has::ThingPtr t = NewThingWith(NewName(std::move(name)));
  t->SetRef(std::move(ref));
  return t;
}

// Lists Things by Ref, which a copy shares with its original, so a test can check what kind of
// Thing is present before it asks which one it is.
std::vector<std::string> refs(const has::ThingList& things) {
  std::vector<std::string> out;
  for (const has::ThingPtr& t : things) out.push_back(std::string(t->Ref()));
  return out;
}

// The room is built with the fixture object, before SetUp runs. It is the actor of the pending
// resets, so it is handed to FreeAtEnd to be freed in TearDown.
class SpawnTest : public ScheduledTest {
 protected:
  void SetUp() override {
    ScheduledTest::SetUp();
    FreeAtEnd(room_);
  }

  has::ThingPtr room_ = NewLocation("a room");
};

// The apple itself goes out of play in the room and the copy takes its place. The copy has no
// Reset and no origin, so nothing brings it back.
TEST_F(SpawnTest, TakingASpawnableThingHandsOverACopy) {
  has::ThingPtr apple = named("an apple", "APPLE");
  apple->Add(NewReset(1min, 0s, true, false));
  Place(apple, room_);

  has::ThingPtr copy = FindReset(*apple).Spawn();
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, apple);
  EXPECT_NE(copy->UID(), apple->UID());
  EXPECT_EQ(copy->Ref(), "APPLE");
  EXPECT_FALSE(FindReset(*copy).Found()) << "the copy never resets";
  EXPECT_EQ(FindLocate(*copy).Where(), Inv(room_));
  EXPECT_EQ(FindLocate(*copy).Origin(), nullptr);

  has::Inventory& room = FindInventory(*room_);
  EXPECT_THAT(room.Contents(), ElementsAre(copy));
  EXPECT_THAT(room.Disabled(), ElementsAre(apple));

  // Spawn also started the original's reset. It is due after one minute, so 59 seconds bring
  // nothing and the next second brings it.
  Advance(59s);
  EXPECT_THAT(TakeInputs(), IsEmpty());
  Advance(1s);
  std::vector<Delivery> got = TakeDeliveries();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].input, "$RESET " + apple->UID());
  EXPECT_EQ(got[0].actor, room_);
}

// Without the spawn flag the vase stays in play, and the refused call starts no reset, even an
// hour later.
TEST_F(SpawnTest, NotSpawnableGivesNothing) {
  has::ThingPtr vase = named("a vase", "VASE");
  vase->Add(NewReset(1min, 0s, false, false));
  Place(vase, room_);
  EXPECT_EQ(FindReset(*vase).Spawn(), nullptr);
  EXPECT_THAT(FindInventory(*room_).Contents(), ElementsAre(vase));
  Advance(1h);
  EXPECT_THAT(TakeInputs(), IsEmpty());
}

TEST_F(SpawnTest, ContentsAreCopiedOrMovedKeepingTheirState) {
  has::ThingPtr chest = named("a chest", "CHEST");
  chest->Add(NewInventory());
  chest->Add(NewReset(5min, 0s, true, false));
  Place(chest, room_);

  // The four contents cover each pairing of spawnable or not with in play or not: coin and gem are
  // spawnable, map and note are not, and gem and note start out of play.
  has::ThingPtr coin = named("a coin", "COIN");
  coin->Add(NewReset(1min, 0s, true, false));
  has::ThingPtr map = named("a map", "MAP");
  has::ThingPtr gem = named("a gem", "GEM");
  gem->Add(NewReset(1min, 0s, true, false));
  has::ThingPtr note = named("a note", "NOTE");
  Place(coin, chest);
  Place(map, chest);
  PlaceDisabled(gem, chest);
  PlaceDisabled(note, chest);
  FindReset(*gem).Schedule();  // the gem comes back in a minute
  Advance(20s);

  has::ThingPtr copy = FindReset(*chest).Spawn();
  ASSERT_NE(copy, nullptr);
  has::Inventory& inside = FindInventory(*copy);
  ASSERT_TRUE(inside.Found());

  has::ThingList contents = inside.Contents();
  EXPECT_THAT(refs(contents), UnorderedElementsAre("COIN", "MAP"));
  for (const has::ThingPtr& t : contents) {
    if (t->Ref() == "COIN") {
      EXPECT_NE(t, coin) << "spawnable contents are copied";
      EXPECT_NE(t->UID(), coin->UID());
      EXPECT_TRUE(FindReset(*t).IsSpawned());
      // A copied coin belongs to the copied chest: its origin is the new inventory, not the one it
      // was copied from.
      EXPECT_EQ(FindLocate(*t).Origin(), inside.Ptr());
    } else {
      EXPECT_EQ(t, map) << "the rest moves with the copy";
    }
  }
  has::ThingList disabled = inside.Disabled();
  EXPECT_THAT(refs(disabled), UnorderedElementsAre("GEM", "NOTE"));
  has::ThingPtr gem_copy;
  for (const has::ThingPtr& t : disabled) {
    if (t->Ref() == "GEM") gem_copy = t;
  }
  ASSERT_NE(gem_copy, nullptr);
  EXPECT_NE(gem_copy, gem);
  // The gem was out of play in the source, and its copy is out of play too, marked as spawned.
  EXPECT_TRUE(FindReset(*gem_copy).IsSpawned());

  // The source chest keeps its spawnable contents, not the rest.
  has::Inventory& source = FindInventory(*chest);
  EXPECT_THAT(refs(source.Contents()), ElementsAre("COIN"));
  EXPECT_THAT(refs(source.Disabled()), ElementsAre("GEM"));

  // The gem and its copy come back at the same moment, each at home.
  Advance(39s);
  EXPECT_THAT(TakeInputs(), IsEmpty());
  Advance(1s);
  std::vector<Delivery> got = TakeDeliveries();
  ASSERT_EQ(got.size(), 2u);
  std::vector<std::string> inputs = {got[0].input, got[1].input};
  // Both fall due at the same moment, so the test leaves their order open.
  EXPECT_THAT(inputs, UnorderedElementsAre("$RESET " + gem->UID(),
                                           "$RESET " + gem_copy->UID()));
  for (const Delivery& d : got) {
    // Each reset runs for the container its gem belongs to: the source chest for the original, the
    // copied chest for the copy.
    EXPECT_EQ(d.actor, d.input == "$RESET " + gem->UID() ? chest : copy);
  }
}

}  // namespace
}  // namespace tarnway::attr::testing
