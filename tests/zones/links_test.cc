// After every file is read: links between zones and the other sides of
// doors, including the links and doors that lead back into their own
// location.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "attr/direction.h"
#include "attr/door.h"
#include "attr/exits.h"
#include "attr/locate.h"
#include "zones_fixture.h"

namespace tarnway::zones {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

using LinksTest = ZonesFixture;

TEST_F(LinksTest, ZoneLinksJoinZonesAndReportWhatIsMissing) {
  WriteZone("north.wrj",
            "Zone: North\nRef: NORTH\n%%\n"
            "Ref: L1\nExits:\n"
            "ZoneLinks: S:SOUTH:L3 X:SOUTH:L3 E:SOUTH:L9 W:EAST:L1 U:NORTH:L1 "
            "D:\n");
  WriteZone("south.wrj",
            "Zone: South\nRef: SOUTH\n%%\n"
            "Ref: L3\nExits: N:L1\nZoneLinks: n:north:l1\n");
  std::vector<std::string> logged = LoadLogged();
  // An EXITS pair cannot reach into another zone.
  EXPECT_THAT(
      logged,
      Contains("Location L3: cannot link north exit to missing ref L1"));
  std::vector<std::string> linking;
  for (auto it = std::find(logged.begin(), logged.end(), "  Linking zones");
       it != logged.end() && *it != "  Detagging locations"; ++it) {
    linking.push_back(*it);
  }
  EXPECT_THAT(
      linking,
      ElementsAre("  Linking zones",
                  "Cannot zonelink NORTH L1 (E), destination not found: "
                  "SOUTH:L9 ",
                  "Cannot zonelink NORTH L1 (W), destination not found: "
                  "EAST:L1 ",
                  "Cannot zonelink from zone: NORTH ref: L1, invalid "
                  "direction: X"));

  has::Thing& l1 = Location("NORTH", "L1");
  has::Thing& l3 = Location("SOUTH", "L3");
  has::Exits& from_north = attr::FindExits(l1);
  EXPECT_EQ(from_north.LeadsTo(attr::kSouth).get(), &Inv(l3));
  EXPECT_EQ(attr::FindExits(l3).LeadsTo(attr::kNorth).get(), &Inv(l1));
  EXPECT_EQ(from_north.LeadsTo(attr::kEast), nullptr);
  EXPECT_EQ(from_north.LeadsTo(attr::kDown), nullptr);
  // A link into the location itself is made, with its lock taken once.
  EXPECT_EQ(from_north.LeadsTo(attr::kUp).get(), &Inv(l1));
}

constexpr const char* kDoorZone = R"(Zone: Doors
Ref: DOORS
%%
Ref: HALL
Exits: E:YARD
Inventory: GATE HATCH TRAPDOOR
%%
Ref: YARD
Exits: W:HALL
%%
Ref: LOOP
Exits: N:LOOP
Inventory: MIRROR
%%
Ref: GATE
Name: a gate
Door: exit:e reset:1m
%%
Ref: HATCH
Name: a hatch
Door: exit:up
%%
Ref: TRAPDOOR
Name: a trapdoor
Narrative:
Door: exit:e open:true
%%
Ref: MIRROR
Name: a mirror door
Door: exit:n
)";

has::ThingPtr Named(const has::Inventory& inv, const std::string& name) {
  has::ThingList all = inv.Everything();
  for (const has::ThingPtr& t : all) {
    if (attr::FindName(*t).Text("") == name) return t;
  }
  return nullptr;
}

TEST_F(LinksTest, DoorsGetTheirOtherSide) {
  WriteZone("doors.wrj", kDoorZone);
  std::vector<std::string> logged = LoadLogged();
  // The hatch blocks an exit the hall does not have: it stays one-sided.
  EXPECT_THAT(logged, Contains("There is no exit \"up\" for Door \"a hatch\" "
                               "to block, cannot add other side"));

  has::Inventory& hall = Inv(Location("DOORS", "HALL"));
  has::Inventory& yard = Inv(Location("DOORS", "YARD"));
  has::ThingPtr gate = Named(hall, "a gate");
  has::ThingPtr other = Named(yard, "a gate");
  ASSERT_NE(gate, nullptr);
  ASSERT_NE(other, nullptr);
  EXPECT_NE(gate, other);
  EXPECT_NE(gate->UID(), other->UID());
  EXPECT_EQ(attr::FindDoor(*other).Direction(), attr::kWest);
  EXPECT_EQ(attr::FindLocate(*other).Where().get(), &yard);
  // Both sides share one state.
  EXPECT_TRUE(attr::FindDoor(*other).Closed());
  attr::FindDoor(*gate).Open();
  EXPECT_TRUE(attr::FindDoor(*other).Opened());
  attr::FindDoor(*other).Close();
  EXPECT_TRUE(attr::FindDoor(*gate).Closed());

  // Scenery doors keep their kind on the far side.
  ASSERT_NE(Named(yard, "a trapdoor"), nullptr);
  EXPECT_EQ(yard.Narratives().size(), 1u);
  EXPECT_EQ(Named(yard, "a hatch"), nullptr);
  EXPECT_EQ(Named(hall, "a hatch")->Ref(), "HATCH");

  // A door leading back into its own room gets its other side there.
  has::Inventory& loop = Inv(Location("DOORS", "LOOP"));
  has::ThingList mirrors = loop.Contents();
  ASSERT_EQ(mirrors.size(), 2u);
  std::vector<uint8_t> dirs;
  for (const has::ThingPtr& m : mirrors) {
    dirs.push_back(attr::FindDoor(*m).Direction());
  }
  EXPECT_THAT(dirs,
              ::testing::UnorderedElementsAre(attr::kNorth, attr::kSouth));
}

TEST_F(LinksTest, RecordsAreEmptyAfterLoading) {
  WriteZone("doors.wrj", kDoorZone);
  LoadLogged();
  for (const auto& [key, zone] : Zones()) {
    EXPECT_THAT(zone.store, IsEmpty()) << key;
    for (const auto& [ref, l] : zone.locations) {
      EXPECT_THAT(l.record, IsEmpty()) << ref;
    }
  }
}

}  // namespace
}  // namespace tarnway::zones
