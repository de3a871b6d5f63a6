// Damaged zone files: the bundled zones with fields dropped, repeated,
// moved or garbled (bad directions, references to themselves and to each
// other, huge and negative numbers, broken UTF-8, records run together,
// files cut short). Loading logs what is wrong and goes on: it never
// throws, crashes or hangs, the world it builds holds each Thing once, and
// freeing it brings the Thing count back. Seeded, so a failure repeats.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pthread.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "attr/locate.h"
#include "attr/thing.h"
#include "testing/zone_damage.h"
#include "zones_fixture.h"

#ifndef TARNWAY_SOURCE_DIR
#error "zones_test needs TARNWAY_SOURCE_DIR, the top of the source tree"
#endif

namespace tarnway::zones {
namespace {

namespace fs = std::filesystem;

constexpr int kRounds = 80;

using tarnway::testing::BundledZoneFiles;
using tarnway::testing::JoinLines;
using Mutator = tarnway::testing::ZoneDamage;

class RandomZoneTest : public ZonesFixture {
 public:
  // Location L of zone Z, in the cases below.
  has::Thing& L() { return Location("Z", "L"); }
  // LoadLogged, for a thread of the test's own.
  void LoadQuietly() { LoadLogged(); }

 protected:
  // Each Thing is held by one inventory only, the one its Locate names;
  // returns how many there are.
  static size_t checkWorld() {
    std::map<const has::Thing*, int> held;
    auto walk = [&](has::Inventory& inventory, auto& self) -> void {
      has::ThingList all = inventory.Everything();
      has::ThingList disabled = inventory.Disabled();
      all.insert(all.end(), disabled.begin(), disabled.end());
      for (const has::ThingPtr& t : all) {
        if (++held[t.get()] > 1) {
          ADD_FAILURE() << t->UID() << " is held twice";
          continue;
        }
        EXPECT_EQ(attr::FindLocate(*t).Where().get(), &inventory) << t->UID();
        has::Inventory& inside = attr::FindInventory(*t);
        if (inside.Found()) self(inside, self);
      }
    };
    for (const auto& [key, zone] : Zones()) {
      for (const auto& [ref, location] : zone.locations) {
        walk(attr::FindInventory(*location.thing), walk);
      }
    }
    return held.size();
  }
};

TEST_F(RandomZoneTest, DamagedFilesAreLoggedAndLoadingGoesOn) {
  const auto files = BundledZoneFiles(TARNWAY_SOURCE_DIR);
  ASSERT_FALSE(files.empty());
  Mutator mutate(42);
  for (const auto& [name, lines] : files) mutate.Learn(lines);
  const uint64_t before = attr::ThingCount();

  auto run = std::async(std::launch::async, [&] {
    for (int round = 0; round < kRounds; ++round) {
      SCOPED_TRACE("round " + std::to_string(round));
      // Every file damaged now and then, most rounds one or two.
      for (const auto& [name, lines] : files) {
        WriteZone(name, mutate.Next(3) == 0 ? mutate.Damage(lines)
                                            : JoinLines(lines));
      }
      try {
        std::vector<std::string> log = LoadLogged();
        EXPECT_FALSE(log.empty());
        EXPECT_LE(checkWorld(), attr::ThingCount() - before);
        // Resets, clean-ups and door closings come due.
        for (int i = 0; i < 3; ++i) Advance(std::chrono::minutes(10));
      } catch (const std::exception& e) {
        ADD_FAILURE() << "escaped: " << e.what();
      }
      event::DiscardAllForTest();
      ResetForTest();
      EXPECT_EQ(attr::ThingCount(), before);
    }
  });
  if (run.wait_for(std::chrono::seconds(240)) != std::future_status::ready) {
    std::fprintf(stderr, "hang: zone loading did not finish\n");
    std::abort();
  }
  run.get();
}

// Cases the damaged files turned up, and their limits.

// A zone whose location L holds a copy of A0, where each of `layers`
// layers has two templates that both hold both templates of the next: a
// copy of A0 would be 2^layers - 1 Things.
std::string latticeZone(int layers) {
  std::string z =
      "Zone: Z\nRef: Z\n%%\nRef: L\nName: a room\nExits: N\u2192L\n"
      "Inventory: A0\n%%\n";
  for (int i = 0; i < layers; ++i) {
    for (const char* c : {"A", "B"}) {
      z += "Ref: " + std::string(c) + std::to_string(i) + "\nName: a box\n";
      if (i + 1 < layers) {
        z += "Inventory: A" + std::to_string(i + 1) + " B" +
             std::to_string(i + 1) + "\n";
      }
      z += "%%\n";
    }
  }
  return z;
}

// A zone whose location L holds a copy of T0, the top of a chain of
// `depth` templates each inside the one before.
std::string chainZone(int depth) {
  std::string z =
      "Zone: Z\nRef: Z\n%%\nRef: L\nName: a room\nExits: N\u2192L\n"
      "Inventory: T0\n%%\n";
  for (int i = 0; i < depth; ++i) {
    z += "Ref: T" + std::to_string(i) + "\nName: a box\n";
    if (i + 1 < depth) z += "Inventory: T" + std::to_string(i + 1) + "\n";
    z += "%%\n";
  }
  return z;
}

// How many Things location L of zone Z holds, at any depth.
size_t heldInL(RandomZoneTest& test) {
  size_t n = 0;
  std::vector<has::Inventory*> todo{&attr::FindInventory(test.L())};
  while (!todo.empty()) {
    has::Inventory* inv = todo.back();
    todo.pop_back();
    for (const has::ThingPtr& t : inv->Everything()) {
      ++n;
      has::Inventory& inside = attr::FindInventory(*t);
      if (inside.Found()) todo.push_back(&inside);
    }
  }
  return n;
}

TEST_F(RandomZoneTest, SharedTemplatesCopiedOnlyUpToTenThousandThings) {
  // 2^13 - 1 = 8191 Things are copied; 2^14 - 1 = 16383, or the billion
  // of 30 layers, would not be.
  WriteZone("z.wrj", latticeZone(13));
  LoadLogged();
  EXPECT_EQ(heldInL(*this), 8191u);
  event::DiscardAllForTest();
  ResetForTest();

  for (int layers : {14, 30}) {
    WriteZone("z.wrj", latticeZone(layers));
    EXPECT_THAT(LoadBody(), ::testing::Contains(
                                "Oversized Inventory reference: cannot put A0 "
                                "into L"));
    EXPECT_EQ(heldInL(*this), 0u);
    event::DiscardAllForTest();
    ResetForTest();
  }
}

TEST_F(RandomZoneTest, ChainsCopiedOnlyUpToAHundredDeep) {
  WriteZone("z.wrj", chainZone(100));
  LoadLogged();
  EXPECT_EQ(heldInL(*this), 100u);
  event::DiscardAllForTest();
  ResetForTest();

  WriteZone("z.wrj", chainZone(101));
  EXPECT_THAT(LoadBody(),
              ::testing::Contains(
                  "Oversized Inventory reference: cannot put T0 into L"));
  EXPECT_EQ(heldInL(*this), 0u);
}

TEST_F(RandomZoneTest, OversizedTemplateNamingALocationIsNotCopied) {
  std::string z = chainZone(101);
  z.replace(z.find("Inventory: T0\n"), 14, "");
  z += "Ref: TOP\nName: a crate\nInventory: T0\nLocation: L\n%%\n";
  WriteZone("z.wrj", z);
  EXPECT_THAT(LoadBody(),
              ::testing::Contains(
                  "Oversized Location reference: cannot put TOP into L"));
  EXPECT_EQ(heldInL(*this), 0u);
}

TEST_F(RandomZoneTest, ADeepChainOfTemplatesIsFreedWithoutGoingDownIt) {
  // Freeing the store went down the chain one call per level; on a small
  // stack 5,000 levels were enough to overflow it.
  WriteZone("z.wrj", chainZone(5000));
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 512 * 1024);
  pthread_t thread;
  auto run = [](void* self) -> void* {
    static_cast<RandomZoneTest*>(self)->LoadQuietly();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attr, run, this), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
  EXPECT_EQ(heldInL(*this), 0u);
}

}  // namespace
}  // namespace tarnway::zones
