// The fixture of the tests of the commands that move and use items: the
// shared command fixture with a fake clock (so clean-ups and resets can be
// brought on at will), a record of every scripted line the event queue
// delivers, and a small world of two locations and three players.
// Header only; owned by each test, used from the test's thread (the
// delivery record has its own lock).
#ifndef TARNWAY_TESTS_CMD_ITEM_FIXTURE_H_
#define TARNWAY_TESTS_CMD_ITEM_FIXTURE_H_

#include <chrono>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "attr/body.h"
#include "attr/direction.h"
#include "attr/inventory.h"
#include "attr/locate.h"
#include "attr/vetoes.h"
#include "cmd/cmd.h"
#include "event/clock.h"
#include "event/fake_clock.h"
#include "event/queue.h"
#include "fixture.h"

namespace tarnway::cmd::testing {

// A scripted line the event queue delivered: for whom, and the line.
struct Delivered {
  has::ThingPtr thing;
  std::string input;
  bool operator==(const Delivered&) const = default;
};

class ItemTest : public CommandTest {
 protected:
  void SetUp() override {
    event::SetClockForTest(&clock_);
    event::SetScript([this](const has::ThingPtr& t, const std::string& in) {
      {
        std::lock_guard lock(mu_);
        delivered_.push_back({t, in});
      }
      Script(t, in);
    });
  }
  void TearDown() override {
    event::DiscardAllForTest();
    {
      std::lock_guard lock(mu_);
      delivered_.clear();
    }
    FreeWorld();
    event::SetScript(
        [](const has::ThingPtr& t, const std::string& in) { Script(t, in); });
    event::SetClockForTest(nullptr);
    CommandTest::TearDown();
  }

  // Called once no event runs any more: a pending step holds its actor, so
  // a world left with one would otherwise outlive the test.
  virtual void FreeWorld() {}
  // For FreeWorld: frees each of the Things not freed yet (null ones
  // skipped).
  static void FreeAll(std::initializer_list<has::ThingPtr> things) {
    for (const has::ThingPtr& t : things) {
      if (t && !t->Freed()) t->Free();
    }
  }

  // Moves the clock on and waits until every event due by then has run.
  void Advance(std::chrono::nanoseconds d) {
    clock_.Advance(d);
    event::Settle();
  }
  // The lines delivered since the test began.
  std::vector<Delivered> DeliveredSoFar() {
    std::lock_guard lock(mu_);
    return delivered_;
  }

  // The Thing becomes one that started where it is now (as zone loading
  // records for resettable Things).
  static void SetOriginHere(const has::ThingPtr& thing) {
    has::Locate& l = attr::FindLocate(*thing);
    l.SetOrigin(l.Where());
  }
  static bool InPlay(const has::ThingPtr& where, const has::ThingPtr& thing) {
    for (const has::ThingPtr& t : attr::FindInventory(*where).Everything())
      if (t == thing) return true;
    return false;
  }
  static bool OutOfPlay(const has::ThingPtr& where,
                        const has::ThingPtr& thing) {
    for (const has::ThingPtr& t : attr::FindInventory(*where).Disabled())
      if (t == thing) return true;
    return false;
  }
  // The Things in play in the inventory, oldest first.
  static has::ThingList Holds(const has::ThingPtr& where) {
    return attr::FindInventory(*where).Everything();
  }

  event::FakeClock clock_;

 private:
  std::mutex mu_;
  std::vector<Delivered> delivered_;
};

// Vetoes of the one command with the message.
inline std::unique_ptr<attr::Vetoes> Vetoing(std::string_view command,
                                             std::string message) {
  return attr::NewVetoes({attr::NewVeto(command, std::move(message))});
}

// The world of the item commands: Bob (with a player's body) acts in the
// hall, Ann watches there, Cid is in the yard to the north and must hear
// nothing of it.
class ItemWorld : public ItemTest {
 protected:
  void SetUp() override {
    ItemTest::SetUp();
    hall_ = AddLocation("the hall");
    yard_ = AddLocation("the yard");
    Link(hall_, attr::kNorth, yard_);
    bob_ = AddPlayer("Bob", hall_);
    bob_->Add(attr::NewDefaultBody());
    ann_ = AddPlayer("Ann", hall_);
    cid_ = AddPlayer("Cid", yard_);
  }

  void FreeWorld() override { FreeAll({hall_, yard_, bob_, ann_, cid_}); }

  // A player without an inventory, Dee, in the hall; her writes are in
  // dee_out_.
  has::ThingPtr AddPlayerWithoutInventory() {
    has::ThingPtr p =
        attr::NewThingWith(attr::NewName("Dee"), attr::NewAlias({"DEE"}),
                           attr::NewPlayer(dee_out_));
    Place(p, hall_);
    return p;
  }

  // Nobody but the actor heard anything.
  void ExpectOthersHeardNothing() {
    EXPECT_EQ(Writes(ann_), Lines{});
    EXPECT_EQ(Writes(cid_), Lines{});
  }
  // Runs the refusal's line for Bob: he receives its one reply and nobody
  // else hears anything.
  void ExpectRefused(const Refusal& r) {
    EXPECT_EQ(Run(bob_, r.line), Lines{r.reply});
    ExpectOthersHeardNothing();
  }

  std::shared_ptr<RecordingWriter> dee_out_ =
      std::make_shared<RecordingWriter>();
  has::ThingPtr hall_, yard_, bob_, ann_, cid_;
};

}  // namespace tarnway::cmd::testing

#endif  // TARNWAY_TESTS_CMD_ITEM_FIXTURE_H_
