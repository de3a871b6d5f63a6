// A fixture for event tests: a fake clock, recording hooks, captured log
// lines and stand-in Things. The queue never looks inside a Thing, so a
// stand-in is a small record behind a has::ThingPtr that only the test's
// hooks read.
#ifndef TARNWAY_TESTS_EVENT_EVENT_FIXTURE_H_
#define TARNWAY_TESTS_EVENT_EVENT_FIXTURE_H_

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "config/config.h"
#include "event/fake_clock.h"
#include "event/queue.h"
#include "has/thing_ptr.h"
#include "testing/log_capture.h"

namespace tarnway::event::testing {

using namespace std::chrono_literals;

struct StandIn {
  std::string id;
  std::string name;  // empty: the Thing has no name
};

// A ThingPtr that owns a StandIn. Never dereferenced as a Thing.
inline has::ThingPtr MakeThing(std::string id, std::string name = "") {
  auto owner =
      std::make_shared<StandIn>(StandIn{std::move(id), std::move(name)});
  return has::ThingPtr(owner, reinterpret_cast<has::Thing*>(owner.get()));
}

inline const StandIn& Of(const has::ThingPtr& t) {
  return *reinterpret_cast<const StandIn*>(t.get());
}

struct Delivery {
  has::ThingPtr thing;
  std::string input;
};

class EventTest : public ::testing::Test {
 protected:
  void SetUp() override {
    config::ResetForTest();
    SetClockForTest(&clock_);
    SetThingString([](const has::ThingPtr& t) { return Of(t).id; });
    SetFindName([](const has::ThingPtr& t, const std::string& preset) {
      return Of(t).name.empty() ? preset : Of(t).name;
    });
    SetScript([this](const has::ThingPtr& t, const std::string& input) {
      OnScript(t, input);
    });
  }

  void TearDown() override {
    DiscardAllForTest();
    SetScript(nullptr);
    SetFindName(nullptr);
    SetThingString(nullptr);
    SetClockForTest(nullptr);
    config::ResetForTest();
  }

  // What the Script hook does; records the delivery by default.
  virtual void OnScript(const has::ThingPtr& t, const std::string& input) {
    std::lock_guard<std::mutex> lock(mu_);
    delivered_.push_back(Delivery{t, input});
  }

  // Moves the clock on and waits until everything due has run.
  void Advance(std::chrono::nanoseconds d) {
    clock_.Advance(d);
    Settle();
  }

  // The inputs delivered so far, in order of delivery; forgets them.
  std::vector<std::string> TakeInputs() {
    std::lock_guard<std::mutex> lock(mu_);
    std::vector<std::string> out;
    for (auto& d : delivered_) out.push_back(d.input);
    delivered_.clear();
    return out;
  }

  std::vector<Delivery> TakeDeliveries() {
    std::lock_guard<std::mutex> lock(mu_);
    return std::exchange(delivered_, {});
  }

  FakeClock clock_;
  tarnway::testing::LogCapture logs_;
  std::mutex mu_;
  std::vector<Delivery> delivered_;
};

}  // namespace tarnway::event::testing

#endif  // TARNWAY_TESTS_EVENT_EVENT_FIXTURE_H_
