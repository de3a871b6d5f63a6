/*
 * Checks a list of players from the outside: things put in with Add and taken out with Remove are
 * read back through List, ForEachRun, Find and Len, and the log shows when an emptied list
 * reclaims its slots. The fixture is built anew for each of its tests, so its list starts empty.
 * Names come back in the order they were added, less the one thing the caller asks to omit.
 */
#include "stats/player_list.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "attr/name.h"
#include "attr/thing.h"
#include "testing/log_capture.h"

namespace tarnway::stats {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class PlayerListTest : public ::testing::Test {
 protected:
  has::ThingPtr alice_ = attr::NewThingWith(attr::NewName("Alice"));
  has::ThingPtr bob_ = attr::NewThingWith(attr::NewName("Bob"));
  PlayerList list_;
};

TEST_F(PlayerListTest, ListsNamesInOrderOmittingOne) {
  has::ThingPtr nameless = attr::NewThing();
  list_.Add(*alice_);
  list_.Add(*bob_);
  list_.Add(*nameless);
  EXPECT_EQ(list_.Len(), 3u);
  // A thing without a name still takes a place and is listed as "Someone".
  EXPECT_THAT(list_.List(nullptr), ElementsAre("Alice", "Bob", "Someone"));
  EXPECT_THAT(list_.List(bob_.get()), ElementsAre("Alice", "Someone"));
  EXPECT_TRUE(list_.Find(*bob_));
}

TEST_F(PlayerListTest, OnlyPlayerOmittedGivesNothing) {
  list_.Add(*alice_);
  EXPECT_THAT(list_.List(alice_.get()), IsEmpty());
}

TEST_F(PlayerListTest, DuplicatesAreListedTwiceAndRemovedOneAtATime) {
  list_.Add(*alice_);
  list_.Add(*bob_);
  list_.Add(*alice_);
  list_.Remove(*alice_);
  // Remove takes out the earliest entry of the two, so Alice, Bob, Alice becomes Bob, Alice and
  // she can still be found.
  EXPECT_THAT(list_.List(nullptr), ElementsAre("Bob", "Alice"));
  EXPECT_TRUE(list_.Find(*alice_));
}

TEST_F(PlayerListTest, LastOneOutReclaimsTheList) {
  for (int i = 0; i < 3; ++i) list_.Add(*alice_);
  tarnway::testing::LogCapture log;
  list_.Remove(*alice_);
  list_.Remove(*alice_);
  // Two of the three entries are gone and nothing is logged: the reclaim waits for the removal
  // that leaves the list empty. It then reports 4 slots for three entries, so the figure is room
  // held, not players.
  EXPECT_THAT(log.Messages(), IsEmpty());
  list_.Remove(*alice_);
  EXPECT_THAT(log.Messages(),
              ElementsAre("Last one out reclaims the player list: 4 slots "
                          "reclaimed"));
  EXPECT_EQ(list_.Len(), 0u);
  EXPECT_FALSE(list_.Find(*alice_));

  // Removing from the empty list still renews it, now with room for 10.
  log.Clear();
  list_.Remove(*bob_);
  EXPECT_THAT(log.Messages(),
              ElementsAre("Last one out reclaims the player list: 10 slots "
                          "reclaimed"));
}

// The names as text come in stretches around the omitted player, wherever
// (and however often) it is listed, and hold what List gives.
TEST_F(PlayerListTest, RunsOfNamesLeaveOutTheOmittedOne) {
  has::ThingPtr cat = attr::NewThingWith(attr::NewName("Cat"));
  list_.Add(*alice_);
  list_.Add(*bob_);
  list_.Add(*cat);
  list_.Add(*bob_);  // listed twice: no check for duplicates
  struct Case {
    const has::Thing* omit;
    std::vector<std::string> runs;
  } cases[] = {
      {nullptr, {"4 \nAlice\nBob\nCat\nBob"}},
      {alice_.get(), {"3 \nBob\nCat\nBob"}},
      {bob_.get(), {"1 \nAlice", "1 \nCat"}},
      {cat.get(), {"2 \nAlice\nBob", "1 \nBob"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> runs;
    const size_t count =
        list_.ForEachRun(c.omit, [&](const has::LinesRun& run) {
          runs.push_back(std::to_string(run.count) + " " +
                         std::string(run.lines->Lines(run.first, run.count)));
        });
    EXPECT_EQ(runs, c.runs);
    // The result counts names, not runs: omitting Cat gives two runs but 3 names.
    EXPECT_EQ(count, list_.List(c.omit).size());
  }
  PlayerList empty;
  EXPECT_EQ(empty.ForEachRun(nullptr,
                             [](const has::LinesRun&) {
                               ADD_FAILURE() << "a run of an empty list";
                             }),
            0u);
}

TEST_F(PlayerListTest, RemovingAnUnlistedPlayerChangesNothing) {
  list_.Add(*alice_);
  tarnway::testing::LogCapture log;
  // Bob was never added, and as Alice remains there is no reclaim either, unlike a removal from an
  // empty list.
  list_.Remove(*bob_);
  EXPECT_THAT(list_.List(nullptr), ElementsAre("Alice"));
  EXPECT_THAT(log.Messages(), IsEmpty());
}

TEST_F(PlayerListTest, AGoneCharacterIsNeverRead) {
  list_.Add(*alice_);
  list_.Add(*bob_);
  // Drops the test's only handle on Bob while he is still listed; the list does not keep him alive
  // and passes over his entry.
  bob_.reset();
  EXPECT_THAT(list_.List(nullptr), ElementsAre("Alice"));
}

TEST(PlayersTest, OneProcessWideList) { EXPECT_EQ(&Players(), &Players()); }

}  // namespace
}  // namespace tarnway::stats
