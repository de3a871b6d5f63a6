// Many threads run commands that move actors and items between neighbouring
// locations and take the locks of all neighbours, while events fire scripted
// commands for items. No deadlock, no location entered by two commands at
// once, and at the end every Thing is in exactly one place. Meant to run
// under ThreadSanitizer too.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "attr/direction.h"
#include "cmd/cmd.h"
#include "cmd/handler.h"
#include "cmd/state.h"
#include "event/fake_clock.h"
#include "event/queue.h"
#include "scoped_handlers.h"
#include "world.h"

namespace tarnway::cmd {
namespace {

using testing::Inv;
using testing::NewLocation;
using testing::Place;

constexpr int kLocations = 6;
constexpr int kPlayers = 8;
constexpr int kItems = 12;
constexpr int kCommandsPerPlayer = 400;
constexpr int kTicksPerItem = 3;

// A writer that only counts. Thread-safe.
class CountingWriter : public has::Writer {
 public:
  has::WriteResult Write(std::string_view bytes) override {
    writes_.fetch_add(1, std::memory_order_relaxed);
    return {bytes.size(), std::nullopt};
  }
  int64_t Writes() const { return writes_.load(); }

 private:
  std::atomic<int64_t> writes_{0};
};

// How many commands are inside each location right now; more than one
// means two commands hold the same lock. Filled before threads start.
std::map<const has::Inventory*, std::atomic<int>>* inside = nullptr;
std::atomic<int> violations{0};
std::atomic<int> ticks_done{0};

// Marks the held locations for the life of a handler run.
class Inside {
 public:
  explicit Inside(const State& s) : locks_(s.locks) {
    for (const auto& l : locks_)
      if (inside->at(l.get()).fetch_add(1) != 0) ++violations;
  }
  ~Inside() {
    for (const auto& l : locks_) inside->at(l.get()).fetch_sub(1);
  }

 private:
  std::vector<has::InventoryPtr> locks_;
};

// The destination of the direction in the first word (0-9) once its lock is
// held; none when there is no such exit, or when its lock was asked for
// (the handler returns and runs again with it).
has::InventoryPtr lockedExit(State& s) {
  if (!s.where || s.words.empty()) return nullptr;
  int dir = s.words[0][0] - '0';
  if (dir < 0 || dir > 9) return nullptr;
  has::InventoryPtr to =
      attr::FindExits(*s.where->Parent()).LeadsTo(static_cast<uint8_t>(dir));
  if (!s.CanLock(to)) {
    s.AddLock(to);
    return nullptr;
  }
  return to;
}

// TESTGO <dir>: the actor walks through the exit.
void go(State& s) {
  Inside here(s);
  has::InventoryPtr to = lockedExit(s);
  if (!to) return;
  s.where->Move(*s.actor, *to);
  s.msg.Actor->SendGood("You go.");
  s.msg.Observer->SendInfo("Someone leaves.");
  s.msg.Observers.Filter({to.get()}).SendInfo("Someone arrives.");
  s.ok = true;
}

// TESTTHROW <dir>: the first item here goes through the exit.
void throwItem(State& s) {
  Inside here(s);
  has::InventoryPtr to = lockedExit(s);
  if (!to) return;
  has::ThingList items = s.where->Contents();
  if (items.empty()) return;
  s.where->Move(*items.front(), *to);
  s.msg.Actor->SendGood("You throw it.");
}

// TESTSHOUT: every neighbour hears it; all their locks are asked for at once.
void shout(State& s) {
  Inside here(s);
  if (!s.where) return;
  bool asked = false;
  for (const auto& n : attr::FindExits(*s.where->Parent()).Surrounding()) {
    if (!s.CanLock(n)) {
      s.AddLock(n);
      asked = true;
    }
  }
  if (asked) return;
  s.msg.Observers.SendInfo("Someone shouts.");
}

// $TESTTICK <dir>: an item moves itself, then queues its next tick.
void tick(State& s) {
  Inside here(s);
  has::InventoryPtr to = lockedExit(s);
  if (!to) return;
  s.where->Move(*s.actor, *to);
  s.msg.Observer->SendInfo("Something rolls away.");
  int left = std::stoi(s.words[1]);
  if (left > 1) {
    event::Queue(s.actor,
                 "$TESTTICK " + std::to_string((s.words[0][0] - '0' + 4) % 8) +
                     " " + std::to_string(left - 1),
                 std::chrono::seconds(1), {});
  }
  ++ticks_done;
}

class ConcurrencyTest : public ::testing::Test {
 protected:
  testing::ScopedHandlers handlers_{{go, "TESTGO"},
                                    {throwItem, "TESTTHROW"},
                                    {shout, "TESTSHOUT"},
                                    {tick, "$TESTTICK"}};

  static void SetUpTestSuite() { Install(); }
  void SetUp() override { event::SetClockForTest(&clock_); }
  void TearDown() override {
    event::DiscardAllForTest();
    event::SetClockForTest(nullptr);
    delete inside;
    inside = nullptr;
  }

  event::FakeClock clock_;
};

TEST_F(ConcurrencyTest, CommandsAndEventsKeepTheWorldWhole) {
  // A ring of locations, east and west linked both ways, and every other
  // location also linked north/south across the ring.
  std::vector<has::ThingPtr> rooms;
  for (int i = 0; i < kLocations; ++i)
    rooms.push_back(NewLocation("Room " + std::to_string(i)));
  for (int i = 0; i < kLocations; ++i) {
    attr::FindExits(*rooms[i]).AutoLink(attr::kEast,
                                        Inv(rooms[(i + 1) % kLocations]));
    if (i % 2 == 0)
      attr::FindExits(*rooms[i]).AutoLink(
          attr::kNorth, Inv(rooms[(i + kLocations / 2) % kLocations]));
  }
  inside = new std::map<const has::Inventory*, std::atomic<int>>;
  for (auto& r : rooms) (*inside)[Inv(r).get()];

  std::vector<std::shared_ptr<CountingWriter>> outs;
  for (int i = 0; i < kPlayers; ++i) {
    outs.push_back(std::make_shared<CountingWriter>());
  }
  std::vector<has::ThingPtr> players, items;
  std::set<const has::Thing*> everyone;
  for (int i = 0; i < kPlayers; ++i) {
    players.push_back(testing::NewPlayer("p" + std::to_string(i), outs[i]));
    Place(players.back(), rooms[i % kLocations]);
    everyone.insert(players.back().get());
  }
  for (int i = 0; i < kItems; ++i) {
    items.push_back(testing::NewItem("a ball", "ball"));
    Place(items.back(), rooms[i % kLocations]);
    everyone.insert(items.back().get());
  }

  // Each item ticks kTicksPerItem times, one second apart.
  for (int i = 0; i < kItems; ++i)
    event::Queue(items[i],
                 "$TESTTICK " +
                     std::to_string(i % 2 == 0 ? attr::kEast : attr::kWest) +
                     " " + std::to_string(kTicksPerItem),
                 std::chrono::seconds(1), {});

  auto run = std::async(std::launch::async, [&] {
    std::vector<std::thread> threads;
    for (int p = 0; p < kPlayers; ++p) {
      threads.emplace_back([&, p] {
        std::mt19937 rng(p);
        const char* dirs[] = {"0", "2", "4", "6", "9"};  // 9: no such exit
        for (int i = 0; i < kCommandsPerPlayer; ++i) {
          std::string dir = dirs[rng() % 5];
          switch (rng() % 4) {
            case 0:
            case 1:
              Parse(players[p], "testgo " + dir);
              break;
            case 2:
              Parse(players[p], "testthrow " + dir);
              break;
            default:
              Parse(players[p], "testshout");
          }
        }
      });
    }
    // Events fire while the players play.
    while (ticks_done.load() < kItems * kTicksPerItem) {
      clock_.Advance(std::chrono::seconds(1));
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (auto& t : threads) t.join();
    event::Settle();
  });
  // A deadlock never finishes: fail loudly rather than hang.
  if (run.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
    std::fprintf(stderr, "deadlock: commands did not finish\n");
    std::abort();
  }
  run.get();

  EXPECT_EQ(violations.load(), 0);
  EXPECT_EQ(ticks_done.load(), kItems * kTicksPerItem);
  for (int p = 0; p < kPlayers; ++p)
    EXPECT_EQ(outs[p]->Writes() >= kCommandsPerPlayer, true);

  // Every Thing is in exactly one room, and knows which.
  std::map<const has::Thing*, int> seen;
  for (auto& r : rooms) {
    has::Inventory& inv = attr::FindInventory(*r);
    for (const auto& t : inv.Everything()) {
      ++seen[t.get()];
      EXPECT_EQ(testing::WhereIs(t).get(), &inv);
    }
    EXPECT_TRUE(inv.Disabled().empty());
  }
  EXPECT_EQ(seen.size(), everyone.size());
  for (const auto& [thing, count] : seen) {
    EXPECT_EQ(count, 1);
    EXPECT_TRUE(everyone.count(thing));
  }
}

}  // namespace
}  // namespace tarnway::cmd
