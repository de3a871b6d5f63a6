// A fixture for zone loading tests: a temporary data directory, the
// attribute keywords registered, a fake clock and a recording script hook
// for the events loading starts, and the world freed again afterwards.
// Header-only so every test file of the package can use it.
#ifndef TARNWAY_ZONES_ZONES_FIXTURE_H_
#define TARNWAY_ZONES_ZONES_FIXTURE_H_

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "attr/inventory.h"
#include "attr/name.h"
#include "attr/register.h"
#include "attr/thing.h"
#include "config/config.h"
#include "event/clock.h"
#include "event/fake_clock.h"
#include "event/queue.h"
#include "testing/log_capture.h"
#include "testing/temp_dir.h"
#include "zones/zones.h"

namespace tarnway::zones {

// One scripted command an event delivered.
struct Scripted {
  has::ThingPtr actor;
  std::string input;
};

class ZonesFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    attr::RegisterMarshalers();
    temp_ = std::make_unique<testing::TempDir>("tarnway-zones");
    dir_ = temp_->Path();
    old_data_dir_ = config::Server.DataDir;
    config::Server.DataDir = dir_;
    event::SetClockForTest(&clock_);
    event::SetScript(
        [this](const has::ThingPtr& actor, const std::string& input) {
          std::lock_guard lock(mu_);
          scripted_.push_back({actor, input});
        });
  }

  void TearDown() override {
    event::DiscardAllForTest();
    event::SetScript(nullptr);
    event::SetClockForTest(nullptr);
    {
      std::lock_guard lock(mu_);
      scripted_.clear();
    }
    ResetForTest();
    config::Server.DataDir = old_data_dir_;
    temp_.reset();
  }

  // Writes zones/<name> under the data directory.
  void WriteZone(std::string_view name, std::string_view content) {
    std::filesystem::path path = ZonesDir() / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
  }

  std::filesystem::path ZonesDir() const {
    return std::filesystem::path(dir_) / "zones";
  }

  // What Load logs when no zone yields a location.
  std::string VoidWarning() const {
    return "No zones loaded from " + ZonesDir().string() +
           ": players will land in The Void.";
  }

  // Runs Load and returns the messages it logged.
  std::vector<std::string> LoadLogged() {
    testing::LogCapture capture;
    Load();
    return capture.Messages();
  }

  // The messages after the search line and before the final count.
  std::vector<std::string> LoadBody() {
    std::vector<std::string> all = LoadLogged();
    if (all.size() < 3) return all;
    return {all.begin() + 2, all.end() - 1};
  }

  // The location `ref` of zone `zone`; fails the test when absent.
  has::Thing& Location(const std::string& zone, const std::string& ref) {
    auto z = Zones().find(zone);
    if (z == Zones().end()) {
      ADD_FAILURE() << "no zone " << zone;
      return *dummy();
    }
    auto l = z->second.locations.find(ref);
    if (l == z->second.locations.end()) {
      ADD_FAILURE() << "no location " << ref << " in " << zone;
      return *dummy();
    }
    return *l->second.thing;
  }

  static has::Inventory& Inv(const has::Thing& thing) {
    return attr::FindInventory(thing);
  }

  // The names of a list of Things, in order.
  static std::vector<std::string> Names(const has::ThingList& things) {
    std::vector<std::string> names;
    for (const has::ThingPtr& t : things) {
      names.push_back(attr::FindName(*t).Text("?"));
    }
    return names;
  }

  // Moves the fake clock and waits until every event due has run.
  void Advance(std::chrono::nanoseconds d) {
    clock_.Advance(d);
    event::Settle();
  }

  std::vector<Scripted> ScriptedSoFar() {
    std::lock_guard lock(mu_);
    return scripted_;
  }

 private:
  static has::ThingPtr& dummy() {
    static has::ThingPtr thing = attr::NewThingWith(attr::NewInventory());
    return thing;
  }

  std::unique_ptr<testing::TempDir> temp_;
  std::string dir_;
  std::string old_data_dir_;
  event::FakeClock clock_;
  std::mutex mu_;
  std::vector<Scripted> scripted_;
};

}  // namespace tarnway::zones

#endif  // TARNWAY_ZONES_ZONES_FIXTURE_H_
