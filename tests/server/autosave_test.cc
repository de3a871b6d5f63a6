// Autosave: the due times of a round (spread, in order, no overflow), every
// player saved once a round in list order, a player gone before their turn
// skipped, a period of 0 saving nobody, and no save after Stop.
#include "server/autosave.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "attr/name.h"
#include "attr/thing.h"
#include "testing/log_capture.h"
#include "testing/poll.h"

namespace tarnway::server {
namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;
using std::chrono::steady_clock;

TEST(SaveDueTest, SpreadsARoundEvenlyOverThePeriod) {
  const steady_clock::time_point start{};
  const nanoseconds period = std::chrono::minutes(5);
  EXPECT_EQ(SaveDue(start, period, 0, 0), start + period);
  EXPECT_EQ(SaveDue(start, period, 0, 1), start + period);
  EXPECT_EQ(SaveDue(start, period, 0, 4), start + std::chrono::seconds(75));
  EXPECT_EQ(SaveDue(start, period, 1, 4), start + std::chrono::seconds(150));
  EXPECT_EQ(SaveDue(start, period, 3, 4), start + period);
  // A year's period and a million players: p * k would overflow.
  const nanoseconds year = std::chrono::hours(24 * 365);
  const size_t n = 1'000'000;
  EXPECT_EQ(SaveDue(start, year, n - 1, n), start + year);
  EXPECT_LT(SaveDue(start, year, n / 2 - 1, n),
            start + year / 2 + nanoseconds(1));
  EXPECT_GT(SaveDue(start, year, n / 2 - 1, n),
            start + year / 2 - nanoseconds(1));
  nanoseconds last{0};
  for (size_t i = 0; i < 7; ++i) {
    nanoseconds at = SaveDue(start, nanoseconds(100), i, 7) - start;
    EXPECT_GT(at, last) << i;
    last = at;
  }
}

class AutoSaveTest : public ::testing::Test {
 protected:
  has::ThingPtr Player(std::string name) {
    has::ThingPtr p = attr::NewThingWith(attr::NewName(std::move(name)));
    things_.push_back(p);
    return p;
  }
  void TearDown() override {
    for (auto& t : things_) t->Free();
  }

  // Records each save; what the list holds is changed under the mutex.
  bool Save(const has::ThingPtr& p) {
    std::lock_guard lock(mu_);
    saved_.push_back(attr::FindName(*p).Text("?"));
    return true;
  }
  has::ThingList List() {
    std::lock_guard lock(mu_);
    return in_game_;
  }
  std::vector<std::string> SavedSoFar() {
    std::lock_guard lock(mu_);
    return saved_;
  }
  // Waits (generously) until `n` saves were made.
  bool WaitForSaves(AutoSave& a, size_t n) {
    return tarnway::testing::PollUntil([&] { return a.Saved() >= n; },
                                       std::chrono::seconds(30));
  }

  std::mutex mu_;
  has::ThingList in_game_;
  std::vector<std::string> saved_;
  std::vector<has::ThingPtr> things_;
  tarnway::testing::LogCapture log_;
};

TEST_F(AutoSaveTest, EveryPlayerOnceARoundInListOrder) {
  in_game_ = {Player("Ann"), Player("Bob"), Player("Cat")};
  AutoSave a(
      milliseconds(60), [this] { return List(); },
      [this](const has::ThingPtr& p) { return Save(p); });
  a.Start();
  ASSERT_TRUE(WaitForSaves(a, 6));
  a.Stop();
  std::vector<std::string> saved = SavedSoFar();
  ASSERT_GE(saved.size(), 6u);
  for (size_t i = 0; i < saved.size(); ++i) {
    EXPECT_EQ(saved[i], (std::vector<std::string>{"Ann", "Bob", "Cat"})[i % 3])
        << i;
  }
  // Nothing after Stop.
  const size_t at_stop = saved.size();
  std::this_thread::sleep_for(milliseconds(100));
  EXPECT_EQ(SavedSoFar().size(), at_stop);
  EXPECT_TRUE(log_.Contains("Autosave every "));
}

TEST_F(AutoSaveTest, StartedAgainAfterStopItSavesAgain) {
  // A reboot stops autosave, and starts it again when it does not happen.
  in_game_ = {Player("Ann")};
  AutoSave a(
      milliseconds(30), [this] { return List(); },
      [this](const has::ThingPtr& p) { return Save(p); });
  a.Start();
  a.Start();  // running: nothing more
  ASSERT_TRUE(WaitForSaves(a, 1));
  a.Stop();
  const size_t stopped = a.Saved();
  std::this_thread::sleep_for(milliseconds(100));
  EXPECT_EQ(a.Saved(), stopped);
  a.Start();
  EXPECT_TRUE(WaitForSaves(a, stopped + 2));
  a.Stop();
}

TEST_F(AutoSaveTest, APlayerGoneBeforeTheirTurnIsSkipped) {
  // Bob is listed when the round begins but gone by his turn: the round
  // holds him weakly, so he is neither kept nor saved.
  has::ThingPtr ann = Player("Ann");
  in_game_ = {ann, attr::NewThingWith(attr::NewName("Bob"))};
  AutoSave a(
      milliseconds(200),
      [this] {
        std::lock_guard lock(mu_);
        has::ThingList list = in_game_;
        in_game_.resize(1);  // Bob leaves once listed
        return list;
      },
      [this](const has::ThingPtr& p) { return Save(p); });
  a.Start();
  ASSERT_TRUE(WaitForSaves(a, 2));
  a.Stop();
  for (const std::string& name : SavedSoFar()) EXPECT_EQ(name, "Ann");
}

TEST_F(AutoSaveTest, APeriodOfZeroSavesNobody) {
  in_game_ = {Player("Ann")};
  bool listed = false;
  AutoSave a(
      nanoseconds(0),
      [&] {
        listed = true;
        return List();
      },
      [this](const has::ThingPtr& p) { return Save(p); });
  a.Start();
  a.Stop();
  EXPECT_FALSE(listed);
  EXPECT_TRUE(SavedSoFar().empty());
  EXPECT_TRUE(log_.Contains("Autosave is off."));
}

TEST_F(AutoSaveTest, StopDuringALongWaitReturnsAtOnce) {
  in_game_ = {Player("Ann")};
  AutoSave a(
      std::chrono::hours(1), [this] { return List(); },
      [this](const has::ThingPtr& p) { return Save(p); });
  a.Start();
  a.Stop();  // would hang the test for an hour if the wait ignored it
  EXPECT_TRUE(SavedSoFar().empty());
}

}  // namespace
}  // namespace tarnway::server
