#include "attr/location_locks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "attr/inventory.h"
#include "attr/thing.h"
#include "sync/role_check.h"
#include "sync/thread_annotations.h"

namespace tarnway::attr {
namespace {

// Locations made in order, so their LockIDs ascend with the index.
std::vector<has::ThingPtr> places(int n) {
  std::vector<has::ThingPtr> made;
  for (int i = 0; i < n; ++i) made.push_back(NewThingWith(NewInventory()));
  return made;
}

std::vector<uint64_t> heldIDs(const LocationLocks& locks) {
  std::vector<uint64_t> ids;
  for (const has::InventoryPtr& inv : locks.Held())
    ids.push_back(inv->LockID());
  return ids;
}

std::vector<uint64_t> idsOf(const std::vector<has::ThingPtr>& things) {
  std::vector<uint64_t> ids;
  for (const has::ThingPtr& t : things)
    ids.push_back(FindInventory(*t).LockID());
  return ids;
}

// Takes every location's lock once more: hangs (and times out) if a lock
// was left held.
void expectAllFree(const std::vector<has::ThingPtr>& things) {
  std::vector<has::Inventory*> all;
  for (const has::ThingPtr& t : things) all.push_back(&FindInventory(*t));
  LocationLocks again(all);
  EXPECT_EQ(again.Held().size(), things.size());
}

// Any order and any repeats, in or past the inline room, take each lock
// once in ascending LockID order.
TEST(LocationLocksTest, SortsAndDeduplicates) {
  struct Case {
    const char* name;
    int places;
    int repeats;  // each location named this many times
  };
  // Without repeats first: a list taken out of order fails there, before a
  // repeat taken twice could hang the test.
  const int inline_room = static_cast<int>(LocationLocks::kInline);
  const Case cases[] = {
      {"one", 1, 1},
      {"a handful", 3, 1},
      {"the inline room", inline_room, 1},
      {"past the inline room", 3 * inline_room, 1},
      {"one twice", 1, 2},
      {"a handful, named twice", 3, 2},
      {"the inline room, named twice", inline_room, 2},
      {"past the inline room, repeated", 2 * inline_room, 3},
  };
  std::mt19937 shuffle(16);
  for (const Case& c : cases) {
    std::vector<has::ThingPtr> made = places(c.places);
    std::vector<has::Inventory*> named;
    for (int r = 0; r < c.repeats; ++r) {
      for (const has::ThingPtr& t : made) named.push_back(&FindInventory(*t));
    }
    std::shuffle(named.begin(), named.end(), shuffle);
    {
      LocationLocks locks(named);
      EXPECT_EQ(heldIDs(locks), idsOf(made)) << c.name;
    }
    if (HasFailure()) break;
    expectAllFree(made);
  }
}

TEST(LocationLocksTest, TwoInEitherOrderOrOneTwice) {
  std::vector<has::ThingPtr> made = places(2);
  has::Inventory& low = FindInventory(*made[0]);
  has::Inventory& high = FindInventory(*made[1]);
  {
    LocationLocks locks(high, low);
    EXPECT_EQ(heldIDs(locks), idsOf(made));
  }
  {
    LocationLocks locks(low, low);
    EXPECT_EQ(heldIDs(locks), std::vector<uint64_t>{low.LockID()});
  }
  expectAllFree(made);
}

// The handle form keeps its own handles: the caller may drop its list and
// its Things while the locks are held. Null handles are skipped.
TEST(LocationLocksTest, HandlesOutliveTheCallersList) {
  std::vector<has::ThingPtr> made =
      places(static_cast<int>(LocationLocks::kInline) + 2);
  std::vector<has::InventoryPtr> list{nullptr};
  for (auto it = made.rbegin(); it != made.rend(); ++it) {
    list.push_back(FindInventory(**it).Ptr());
  }
  std::vector<uint64_t> want = idsOf(made);
  LocationLocks locks(list);
  list.clear();
  made.clear();
  EXPECT_EQ(heldIDs(locks), want);
}

// The clang build checks this: the one-inventory form tells the analysis
// which lock it holds.
void addHeld(has::Inventory& inventory, has::ThingPtr thing)
    REQUIRES(inventory) {
  inventory.Add(thing);
  inventory.Enable(*thing);
}

TEST(LocationLocksTest, OneInventoryIsKnownToBeHeld) {
  std::vector<has::ThingPtr> made = places(1);
  has::Inventory& inv = FindInventory(*made[0]);
  {
    LocationLocks lock(inv);
    addHeld(inv, NewThing());
  }
  EXPECT_EQ(inv.Contents().size(), 1u);
}

// A holder made while the thread holds others must take only locks above
// all of theirs (ascending LockID across nested holders, checked with the
// role checks on); an inner holder gone puts the outer's limit back.
struct NestingCase {
  const char* name;
  std::vector<int> outer, inner;  // indexes into places(4), ascending LockID
  bool allowed;
};

class LocationLocksNestingTest : public ::testing::TestWithParam<NestingCase> {
};

TEST_P(LocationLocksNestingTest, InnerLocksComeAfterTheOuter) {
  if (!sync::kRoleChecks) GTEST_SKIP() << "role checks are off in this build";
  const NestingCase& k = GetParam();
  std::vector<has::ThingPtr> made = places(4);
  auto inventories = [&](const std::vector<int>& at) {
    std::vector<has::Inventory*> list;
    for (int i : at) list.push_back(&FindInventory(*made[i]));
    return list;
  };
  auto nest = [&] {
    LocationLocks outer(inventories(k.outer));
    { LocationLocks inner(inventories(k.inner)); }
    // Back to the outer holder's limit: just above it is allowed again.
    LocationLocks after(inventories({k.outer.back() + 1}));
  };
  if (k.allowed) {
    nest();
    expectAllFree(made);
  } else {
    EXPECT_DEATH(nest(),
                 "thread role broken: location locks are taken in "
                 "ascending LockID");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LocationLocksNestingTest,
    ::testing::Values(NestingCase{"Above", {0}, {2, 3}, true},
                      NestingCase{"Below", {2}, {0}, false},
                      NestingCase{"Straddling", {1}, {0, 3}, false},
                      NestingCase{"TheSameOneAgain", {1}, {1}, false}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// The wait hook sees the waits of a guard that found its lock held; a hook
// that throws leaves no lock held behind it. It throws only on the waiting
// thread: on a loaded machine the test's own thread may be counted as
// waiting too.
std::atomic<int> hook_calls{0};
std::atomic<bool> hook_throws{false};
std::thread::id test_thread;

void countWait(std::chrono::nanoseconds waited) {
  EXPECT_GT(waited, kBlockedAfter);
  hook_calls.fetch_add(1);
  if (hook_throws.load() && std::this_thread::get_id() != test_thread) {
    throw std::runtime_error("hook failed");
  }
}

class LocationLocksHookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hook_calls = 0;
    hook_throws = false;
    test_thread = std::this_thread::get_id();
    SetLockWaitHook(&countWait);
  }
  void TearDown() override { SetLockWaitHook(nullptr); }

  // Runs a guard of `inv` in a thread while this thread holds it, until the
  // guard had to wait at least once (a slow start of the thread only means
  // trying again). Returns how many guards threw.
  static int waitOn(has::Inventory& inv) {
    int threw = 0;
    for (int attempt = 0; attempt < 50 && hook_calls.load() == 0; ++attempt) {
      std::atomic<bool> started{false};
      std::thread waiter;
      {
        LocationLocks held(inv);
        waiter = std::thread([&] {
          started = true;
          try {
            LocationLocks wanted(inv);
          } catch (const std::runtime_error&) {
            ++threw;
          }
        });
        while (!started.load()) std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      waiter.join();
    }
    return threw;
  }
};

TEST_F(LocationLocksHookTest, ReportsAWait) {
  std::vector<has::ThingPtr> made = places(1);
  EXPECT_EQ(waitOn(FindInventory(*made[0])), 0);
  EXPECT_GE(hook_calls.load(), 1);
  // Unset, nothing is reported.
  SetLockWaitHook(nullptr);
  int calls = hook_calls.load();
  expectAllFree(made);
  EXPECT_EQ(hook_calls.load(), calls);
}

TEST_F(LocationLocksHookTest, AThrowingHookReleasesWhatWasTaken) {
  hook_throws = true;
  std::vector<has::ThingPtr> made = places(1);
  EXPECT_GE(waitOn(FindInventory(*made[0])), 1);
  expectAllFree(made);
}

}  // namespace
}  // namespace tarnway::attr
