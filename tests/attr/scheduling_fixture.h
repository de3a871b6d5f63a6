// A fixture for the attributes that schedule events (doors, timed
// behaviours) and for health: a fake clock, a Script hook that records
// what is delivered, captured log lines, and small worlds of named
// locations and items. Owned by each test.
#ifndef TARNWAY_TESTS_ATTR_SCHEDULING_FIXTURE_H_
#define TARNWAY_TESTS_ATTR_SCHEDULING_FIXTURE_H_

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "attr/exits.h"
#include "attr/inventory.h"
#include "attr/locate.h"
#include "attr/name.h"
#include "attr/thing.h"
#include "config/config.h"
#include "event/fake_clock.h"
#include "event/queue.h"
#include "testing/log_capture.h"

namespace tarnway::attr::testing {

using namespace std::chrono_literals;

struct Delivery {
  has::ThingPtr actor;
  std::string input;
};

// A location: a name, an inventory and exits.
inline has::ThingPtr NewLocation(std::string name) {
  return NewThingWith(NewName(std::move(name)), NewInventory(), NewExits());
}

inline has::InventoryPtr Inv(const has::ThingPtr& thing) {
  return FindInventory(*thing).Ptr();
}

// Puts the Thing into `where`, in play, and records it starts there.
inline void Place(const has::ThingPtr& thing, const has::ThingPtr& where) {
  has::Inventory& inv = FindInventory(*where);
  inv.Add(thing);
  inv.Enable(*thing);
  thing->SetOrigins();
}

// Puts the Thing into `where` out of play.
inline void PlaceDisabled(const has::ThingPtr& thing,
                          const has::ThingPtr& where) {
  FindInventory(*where).Add(thing);
  thing->SetOrigins();
}

class ScheduledTest : public ::testing::Test {
 protected:
  void SetUp() override {
    config::ResetForTest();
    event::SetClockForTest(&clock_);
    event::SetScript([this](const has::ThingPtr& t, const std::string& in) {
      std::lock_guard lock(mu_);
      delivered_.push_back(Delivery{t, in});
    });
  }

  // Frees the Things given to FreeAtEnd, then drops what is still queued.
  // A pending step holds its actor until it runs, and the attribute holds
  // the step, so worlds with pending steps are freed as the server would.
  void TearDown() override {
    for (const has::ThingPtr& t : free_at_end_) t->Free();
    free_at_end_.clear();
    event::DiscardAllForTest();
    event::SetScript(nullptr);
    event::SetClockForTest(nullptr);
    config::ResetForTest();
  }

  // Moves the clock on and waits until everything due has run.
  void Advance(std::chrono::nanoseconds d) {
    clock_.Advance(d);
    event::Settle();
  }

  // What was delivered so far, in order; forgets it.
  std::vector<Delivery> TakeDeliveries() {
    std::lock_guard lock(mu_);
    return std::exchange(delivered_, {});
  }
  std::vector<std::string> TakeInputs() {
    std::vector<std::string> out;
    for (Delivery& d : TakeDeliveries()) out.push_back(std::move(d.input));
    return out;
  }

  has::ThingPtr FreeAtEnd(has::ThingPtr thing) {
    free_at_end_.push_back(thing);
    return thing;
  }

  event::FakeClock clock_;
  tarnway::testing::LogCapture logs_;

 private:
  std::mutex mu_;
  std::vector<Delivery> delivered_;
  std::vector<has::ThingPtr> free_at_end_;
};

}  // namespace tarnway::attr::testing

#endif  // TARNWAY_TESTS_ATTR_SCHEDULING_FIXTURE_H_
