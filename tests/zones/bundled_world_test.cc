// The world shipped in data/: it loads without one complaint in the log,
// every location can be walked to from every start location and back,
// doors have both their sides, and what starts out of play comes into play.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <queue>
#include <set>
#include <string>
#include <vector>

#include "attr/description.h"
#include "attr/direction.h"
#include "attr/door.h"
#include "attr/exits.h"
#include "attr/name.h"
#include "attr/start.h"
#include "recordjar/decode/decode.h"
#include "recordjar/recordjar.h"
#include "zones_fixture.h"

#ifndef TARNWAY_SOURCE_DIR
#error "zones_test needs TARNWAY_SOURCE_DIR, the top of the source tree"
#endif

namespace tarnway::zones {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::SizeIs;

// A location with its zone and reference, for messages.
struct Place {
  std::string name;  // "ZONE:REF"
  has::Thing* thing;
};

class BundledWorldTest : public ZonesFixture {
 protected:
  void SetUp() override {
    ZonesFixture::SetUp();
    config::Server.DataDir = DataDir().string();
  }

  static fs::path DataDir() { return fs::path(TARNWAY_SOURCE_DIR) / "data"; }

  // The zone files in the order the loader reads them.
  static std::vector<fs::path> ZoneFiles() {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(DataDir() / "zones")) {
      if (entry.path().extension() == ".wrj") files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
  }

  // Everything a clean load logs: the search, the seven passes of each
  // file, the world-wide steps and the count, and nothing else.
  static std::vector<std::string> CleanLoadLog() {
    std::vector<std::string> log = {
        "Loading zones", "Searching for zones matching: " +
                             (DataDir() / "zones" / "*.wrj").string()};
    for (const fs::path& file : ZoneFiles()) {
      std::ifstream in(file, std::ios::binary);
      recordjar::Jar jar = recordjar::Read(in, "description");
      if (jar.empty()) continue;
      std::string name = recordjar::decode::String(jar[0]["ZONE"]);
      std::string ref = recordjar::decode::Keyword(jar[0]["REF"]);
      std::string id =
          file.filename().string() + ": " + name + " (" + ref + ")";
      log.insert(
          log.end(),
          {"Loading " + id, "  Linking temporary store inventories",
           "  Linking temporary store locations", "  Checking exits",
           "  Linking exits", "  Copying (Inventory)", "  Copying (Location)",
           "  Closing down temporary store", "Loaded " + id});
    }
    log.insert(
        log.end(),
        {"  Linking zones", "  Detagging locations", "  Checking other side",
         "Finished loading " + std::to_string(ZoneFiles().size()) + " zones."});
    return log;
  }

  // Every loaded location, in zone and reference order.
  static std::vector<Place> Places() {
    std::vector<Place> places;
    for (const auto& [key, zone] : Zones()) {
      for (const auto& [ref, location] : zone.locations) {
        places.push_back({key + ":" + ref, location.thing.get()});
      }
    }
    return places;
  }

  // The names of the locations reachable from `from` by following exits
  // (doors and barriers do not stop the walk), `from` included.
  static std::set<std::string> Walk(const std::vector<Place>& places,
                                    const Place& from) {
    std::map<const has::Inventory*, const Place*> by_inventory;
    for (const Place& p : places) by_inventory[&Inv(*p.thing)] = &p;

    std::set<std::string> seen = {from.name};
    std::queue<const Place*> todo;
    todo.push(&from);
    while (!todo.empty()) {
      const Place* here = todo.front();
      todo.pop();
      for (uint8_t d = 0; d < attr::kDirections; ++d) {
        has::InventoryPtr to = attr::FindExits(*here->thing).LeadsTo(d);
        if (!to) continue;
        auto p = by_inventory.find(to.get());
        if (p == by_inventory.end()) {
          ADD_FAILURE() << "an exit of " << here->name
                        << " leads outside the loaded locations";
          continue;
        }
        if (seen.insert(p->second->name).second) todo.push(p->second);
      }
    }
    return seen;
  }

  static std::set<std::string> AllNames() {
    std::set<std::string> names;
    for (const Place& p : Places()) names.insert(p.name);
    return names;
  }
};

TEST_F(BundledWorldTest, LoadsWithoutAComplaint) {
  ASSERT_THAT(ZoneFiles(), SizeIs(::testing::Ge(3u)));
  EXPECT_THAT(LoadLogged(), ElementsAreArray(CleanLoadLog()));
  EXPECT_THAT(Zones(), SizeIs(ZoneFiles().size()));
  EXPECT_THAT(Places(), SizeIs(::testing::Ge(40u)));
  for (const Place& p : Places()) {
    EXPECT_TRUE(attr::FindName(*p.thing).Found()) << p.name;
    EXPECT_FALSE(attr::FindDescription(*p.thing).Text().empty()) << p.name;
  }
}

TEST_F(BundledWorldTest, EveryLocationCanBeReachedFromEveryStart) {
  Load();
  std::vector<Place> starts;
  for (const Place& p : Places()) {
    if (attr::FindStart(*p.thing).Found()) starts.push_back(p);
  }
  ASSERT_THAT(starts, SizeIs(::testing::Ge(2u)));
  for (const Place& start : starts) {
    EXPECT_EQ(Walk(Places(), start), AllNames())
        << "walking from " << start.name;
  }
}

// No exit is a trap: wherever it leads, there is a way back.
TEST_F(BundledWorldTest, EveryLocationLeadsBackToEveryOther) {
  Load();
  std::vector<Place> places = Places();
  for (const Place& p : places) {
    EXPECT_EQ(Walk(places, p), AllNames()) << "walking from " << p.name;
  }
}

// Each door stands on both sides of its exit, facing each other, and both
// sides share one state.
TEST_F(BundledWorldTest, DoorsHaveBothSides) {
  Load();
  int doors = 0;
  for (const Place& p : Places()) {
    for (const has::ThingPtr& t : Inv(*p.thing).Everything()) {
      has::Door& door = attr::FindDoor(*t);
      if (!door.Found()) continue;
      ++doors;
      std::string what = attr::FindName(*t).Text("?") + " in " + p.name;
      has::InventoryPtr beyond =
          attr::FindExits(*p.thing).LeadsTo(door.Direction());
      ASSERT_TRUE(beyond) << what << " blocks no exit";
      uint8_t back = attr::Opposite(door.Direction());
      EXPECT_EQ(attr::FindExits(*beyond->ParentPtr()).LeadsTo(back).get(),
                &Inv(*p.thing))
          << what << ": the way through does not lead back";
      has::ThingPtr other;
      for (const has::ThingPtr& o : beyond->Everything()) {
        if (attr::FindDoor(*o).Found() &&
            attr::FindDoor(*o).Direction() == back) {
          other = o;
        }
      }
      ASSERT_TRUE(other) << what << " has no other side";
      has::Door& other_side = attr::FindDoor(*other);
      bool was_open = door.Opened();
      EXPECT_EQ(other_side.Opened(), was_open) << what;
      if (was_open) {
        door.Close();
      } else {
        door.Open();
      }
      EXPECT_EQ(other_side.Opened(), !was_open) << what;
    }
  }
  // Each door is met once from each side.
  EXPECT_GT(doors, 0);
  EXPECT_EQ(doors % 2, 0);
}

// Things placed out of play are brought in by their own reset, without a
// player doing anything.
TEST_F(BundledWorldTest, ThingsOutOfPlayComeIntoPlayByTheirReset) {
  Load();
  std::map<std::string, std::string> waiting;  // UID -> where
  for (const Place& p : Places()) {
    for (const has::ThingPtr& t : Inv(*p.thing).Disabled()) {
      waiting[t->UID()] = attr::FindName(*t).Text("?") + " in " + p.name;
    }
  }
  ASSERT_THAT(waiting, ::testing::Not(IsEmpty()));

  Advance(std::chrono::minutes(5));
  for (const Scripted& s : ScriptedSoFar()) {
    if (s.input.rfind("$RESET ", 0) == 0) waiting.erase(s.input.substr(7));
  }
  for (const auto& [uid, what] : waiting) {
    ADD_FAILURE() << what << " never comes into play";
  }
}

}  // namespace
}  // namespace tarnway::zones
