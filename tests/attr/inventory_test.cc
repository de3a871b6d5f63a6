/*
 * Checks the inventory attribute through its public calls: which list a Thing lands in, what the
 * searches, sentences and dumps say of it, and where its Locate points afterwards. A Thing added
 * is held but disabled, and enabling it files it among players, contents or narratives, whereas
 * Things handed to NewInventory start in play. Most tests build a small place with the fixture's
 * helpers and look at the lists after each call. One long test makes random moves between three
 * places and compares every list with a simple model. The Null inventory is asked as well, since
 * callers may get it in place of a real one.
 */
#include "attr/inventory.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "attr/alias.h"
#include "attr/locate.h"
#include "attr/name.h"
#include "attr/narrative.h"
#include "attr/player.h"
#include "attr/thing.h"
#include "config/config.h"
#include "fakes.h"
#include "text/tree/tree.h"

namespace tarnway::attr {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Shared helpers build Things with just the attributes a test needs. Configuration is reset on
// both sides of each test because CrowdedAboveCrowdSize changes a global setting, which would
// otherwise reach the tests after it.
class InventoryTest : public ::testing::Test {
 protected:
  void SetUp() override { config::ResetForTest(); }
  void TearDown() override { config::ResetForTest(); }

  // A Thing named `name` that answers to the upper-case `alias`.
  static has::ThingPtr item(const std::string& name, const std::string& alias) {
    return NewThingWith(NewName(name), NewAlias({alias}));
  }
  // Not static, unlike the other helpers, because every player made here shares the fixture's
  // writer_.
  has::ThingPtr player(const std::string& name) {
    return NewThingWith(NewName(name), NewPlayer(writer_));
  }
  // Takes over the inventory, so tests reach it again through FindInventory on the returned Thing.
  // The Thing must stay alive as long as a reference obtained that way is used.
  static has::ThingPtr place(std::unique_ptr<Inventory> inv) {
    return NewThingWith(NewName("a place"), std::move(inv));
  }
  // Turns a list into names so that a failed order check prints readable text; a Thing without a
  // name shows as "?".
  static std::vector<std::string> names(const has::ThingList& things) {
    std::vector<std::string> out;
    for (const auto& t : things) out.push_back(FindName(*t).Text("?"));
    return out;
  }

  std::shared_ptr<testing::RecordingWriter> writer_ =
      std::make_shared<testing::RecordingWriter>();
  // The steps of RandomMovesKeepEveryListInOrder with `count` Things.
  void randomMoves(int count);
};

// Add and Enable are separate steps. In between, the ball already has the inventory as its place,
// but only SearchDisabled and Disabled show it; Enable swaps which of the two searches finds it.
TEST_F(InventoryTest, AddWithoutEnableLeavesTheThingOutOfPlay) {
  has::ThingPtr room = place(NewInventory());
  has::Inventory& inv = FindInventory(*room);
  has::ThingPtr ball = item("a ball", "BALL");
  inv.Add(ball);
  EXPECT_EQ(inv.Search("BALL"), nullptr);
  EXPECT_EQ(inv.SearchDisabled("BALL"), ball);
  EXPECT_THAT(inv.Contents(), IsEmpty());
  EXPECT_THAT(inv.Disabled(), ElementsAre(ball));
  EXPECT_EQ(FindLocate(*ball).Where().get(), &inv);

  inv.Enable(*ball);
  EXPECT_EQ(inv.Search("BALL"), ball);
  EXPECT_EQ(inv.SearchDisabled("BALL"), nullptr);
}

// Each Thing belongs to one list. The ghost is both player and narrative and counts as a player
// only. Everything joins the lists as players, contents, narratives, so the tree comes last
// although it was passed second.
TEST_F(InventoryTest, EnableFilesEachThingInItsList) {
  has::ThingPtr hero = player("a hero");
  has::ThingPtr tree = NewThingWith(NewName("a tree"), NewNarrative());
  has::ThingPtr ghost =
      NewThingWith(NewPlayer(writer_), NewNarrative(), NewName("a ghost"));
  has::ThingPtr ball = item("a ball", "BALL");
  has::ThingPtr room = place(NewInventory(hero, tree, ghost, ball));
  has::Inventory& inv = FindInventory(*room);
  EXPECT_THAT(inv.Players(), ElementsAre(hero, ghost));
  EXPECT_THAT(inv.Narratives(), ElementsAre(tree));
  EXPECT_THAT(inv.Contents(), ElementsAre(ball));
  EXPECT_THAT(inv.Everything(), ElementsAre(hero, ghost, ball, tree));
}

// Age means time since the last Enable, not since the Thing was made: disabling and enabling A
// turns A, B, C into B, C, A.
TEST_F(InventoryTest, ListsRunOldestFirst) {
  has::ThingPtr a = item("A", "A");
  has::ThingPtr b = item("B", "B");
  has::ThingPtr c = item("C", "C");
  has::ThingPtr room = place(NewInventory(a, b, c));
  has::Inventory& inv = FindInventory(*room);
  EXPECT_THAT(names(inv.Contents()), ElementsAre("A", "B", "C"));
  inv.Disable(*a);
  inv.Enable(*a);
  EXPECT_THAT(names(inv.Contents()), ElementsAre("B", "C", "A"));
}

// All three answer to CAT. The player was added last yet wins, because players are searched before
// contents; with the player disabled, the older of the two cats is next. The player's alias is
// given as "cat" and still matches "CAT", so only the search text has to be upper case.
TEST_F(InventoryTest, SearchFindsTheOldestAndPlayersFirst) {
  has::ThingPtr old_cat = item("an old cat", "CAT");
  has::ThingPtr young_cat = item("a young cat", "CAT");
  has::ThingPtr cat_player =
      NewThingWith(NewName("Cat"), NewAlias({"cat"}), NewPlayer(writer_));
  has::ThingPtr room = place(NewInventory(old_cat, young_cat, cat_player));
  EXPECT_EQ(FindInventory(*room).Search("CAT"), cat_player);
  FindInventory(*room).Disable(*cat_player);
  EXPECT_EQ(FindInventory(*room).Search("CAT"), old_cat);
  EXPECT_EQ(FindInventory(*room).Search("cat"), nullptr);  // Upper case only.
}

// "BALL" is the ball's alias and a prefix of its ref, yet finds nothing by ref. The box has a
// matching ref but was only added, never enabled, so it is not found either.
TEST_F(InventoryTest, SearchByRefMatchesExactlyAndOnlyInPlay) {
  has::ThingPtr ball = item("a ball", "BALL");
  ball->SetRef("BALL1");
  has::ThingPtr hidden = item("a box", "BOX");
  hidden->SetRef("BOX1");
  has::ThingPtr room = place(NewInventory(ball));
  FindInventory(*room).Add(hidden);
  EXPECT_EQ(FindInventory(*room).SearchByRef("BALL1"), ball);
  EXPECT_EQ(FindInventory(*room).SearchByRef("BALL"), nullptr);
  EXPECT_EQ(FindInventory(*room).SearchByRef("BOX1"), nullptr);
}

TEST_F(InventoryTest, RemoveTakesOnlyDisabledThingsOut) {
  has::ThingPtr ball = item("a ball", "BALL");
  has::ThingPtr room = place(NewInventory(ball));
  has::Inventory& inv = FindInventory(*room);

  EXPECT_EQ(inv.Remove(*ball), nullptr);  // In play: stays listed ...
  EXPECT_THAT(inv.Contents(), ElementsAre(ball));
  EXPECT_EQ(FindLocate(*ball).Where(), nullptr);  // ... but is nowhere.

  // The ball is still listed, so Disable works even though its Locate is empty by now; only then
  // does Remove hand it back.
  inv.Disable(*ball);
  EXPECT_EQ(inv.Remove(*ball), ball);
  EXPECT_THAT(inv.Disabled(), IsEmpty());
}

// An enabled ball and a disabled box go across together: each arrives in the same kind of list it
// left, and both Locates name the new inventory.
TEST_F(InventoryTest, MoveKeepsTheStateAndFollowsWithLocate) {
  has::ThingPtr ball = item("a ball", "BALL");
  has::ThingPtr box = item("a box", "BOX");
  has::ThingPtr here = place(NewInventory(ball));
  has::ThingPtr there = place(NewInventory());
  has::Inventory& from = FindInventory(*here);
  has::Inventory& to = FindInventory(*there);
  from.Add(box);

  from.Move(*ball, to);
  from.Move(*box, to);
  EXPECT_THAT(to.Contents(), ElementsAre(ball));
  EXPECT_THAT(to.Disabled(), ElementsAre(box));
  EXPECT_TRUE(from.Empty());
  EXPECT_THAT(from.Disabled(), IsEmpty());
  EXPECT_EQ(FindLocate(*ball).Where().get(), &to);
  EXPECT_EQ(FindLocate(*box).Where().get(), &to);

  // Moving to the same inventory or to Null changes nothing. In particular, a Null target must not
  // make the ball vanish from the place that holds it.
  to.Move(*ball, to);
  EXPECT_THAT(to.Contents(), ElementsAre(ball));
  to.Move(*ball, Inventory::Null());
  EXPECT_THAT(to.Contents(), ElementsAre(ball));
}

// A second Add neither lists the ball twice nor puts it back among the disabled. Taking it out
// once must then leave nothing in play, which would show up a hidden second entry.
TEST_F(InventoryTest, AddingAThingHeldAlreadyKeepsItOnce) {
  has::ThingPtr room = place(NewInventory());
  has::Inventory& inv = FindInventory(*room);
  has::ThingPtr ball = item("a ball", "BALL");
  inv.Add(ball);
  inv.Enable(*ball);
  inv.Add(ball);
  EXPECT_THAT(inv.Contents(), ElementsAre(ball));
  EXPECT_THAT(inv.Disabled(), IsEmpty());
  inv.Disable(*ball);
  EXPECT_EQ(inv.Remove(*ball), ball);
  EXPECT_THAT(inv.Everything(), IsEmpty());
}

// Random moves of Things between three inventories, each step checked
// against a plain model of which list of which inventory holds what, in
// which order: a few Things (found by walking the lists), and enough that
// places index them, then hold fewer again.
TEST_F(InventoryTest, RandomMovesKeepEveryListInOrder) {
  for (const int count : {8, 60}) {
    SCOPED_TRACE(count);
    randomMoves(count);
  }
}

// Runs every operation on the real inventories and on the model, then compares them. A failed
// ASSERT returns from this function only, so the caller still goes on to its next count.
void InventoryTest::randomMoves(int count) {
  constexpr int kPlaces = 3;
  std::vector<has::ThingPtr> places;
  for (int i = 0; i < kPlaces; ++i) places.push_back(place(NewInventory()));
  std::vector<has::ThingPtr> things;
  for (int i = 0; i < count; ++i) {
    // Every fourth Thing is a player: 2 of 8 and 15 of 60. No narratives are made, which is why
    // the model needs just three lists.
    things.push_back(i % 4 == 0 ? player("p" + std::to_string(i))
                                : item("t" + std::to_string(i), "T"));
  }
  // Model: for each place, players / contents / disabled, oldest first.
  struct Lists {
    std::vector<has::ThingPtr> players, contents, disabled;
  };
  std::vector<Lists> model(kPlaces);
  // Gives the place and the list holding a Thing, with 0 for players, 1 for contents and 2 for
  // disabled, or -1 for both when it is held nowhere. Check the place before using it as an index.
  auto holder = [&](const has::ThingPtr& t) -> std::pair<int, int> {
    for (int p = 0; p < kPlaces; ++p) {
      if (std::ranges::count(model[p].players, t)) return {p, 0};
      if (std::ranges::count(model[p].contents, t)) return {p, 1};
      if (std::ranges::count(model[p].disabled, t)) return {p, 2};
    }
    return {-1, -1};
  };
  auto list = [&](int p, int which) -> std::vector<has::ThingPtr>& {
    return which == 0   ? model[p].players
           : which == 1 ? model[p].contents
                        : model[p].disabled;
  };
  // The fixed seed makes each run repeat the same steps, so the step number printed by a failed
  // check leads back to the same move.
  std::mt19937 rng(7);
  for (int step = 0; step < 3000; ++step) {
    const has::ThingPtr& t = things[rng() % things.size()];
    const int to = static_cast<int>(rng() % kPlaces);
    has::Inventory& inv = FindInventory(*places[to]);
    // Looked up before the operation, because the expected result depends on where the Thing was
    // beforehand.
    const auto [p, which] = holder(t);
    const bool is_player = FindPlayer(*t).Found();
    switch (rng() % 5) {
      case 0:  // Add: only a Thing held nowhere goes in
        if (p < 0) {
          inv.Add(t);
          model[to].disabled.push_back(t);
        }
        break;
      case 1:  // Enable where it is
        if (p >= 0) {
          // Called for Things already enabled too: the model then stays as it is, so a repeated
          // Enable that moved the Thing to the end of its list would fail the comparison.
          FindInventory(*places[p]).Enable(*t);
          if (which == 2) {
            std::erase(model[p].disabled, t);
            list(p, is_player ? 0 : 1).push_back(t);
          }
        }
        break;
      case 2:  // Disable where it is
        if (p >= 0) {
          // Disabling twice is tried in the same way and must keep the order of the disabled list.
          FindInventory(*places[p]).Disable(*t);
          if (which != 2) {
            std::erase(list(p, which), t);
            model[p].disabled.push_back(t);
          }
        }
        break;
      case 3:  // Remove (only a disabled Thing comes out)
        if (p >= 0) {
          has::ThingPtr out = FindInventory(*places[p]).Remove(*t);
          // A Thing in play gives null and stays in its list, so the model drops it only when it
          // was disabled.
          EXPECT_EQ(out != nullptr, which == 2);
          if (which == 2) std::erase(model[p].disabled, t);
        }
        break;
      case 4:  // Move, keeping the state
        if (p >= 0) {
          FindInventory(*places[p]).Move(*t, inv);
          // A move within one place keeps the Thing's position, while a move to another appends it
          // to the end of the matching list there.
          if (p != to) {
            std::erase(list(p, which), t);
            list(to, which).push_back(t);
            // Locate is compared only after a real move. A refused Remove leaves a Thing listed
            // but with no place, so checking it after every step would fail.
            ASSERT_EQ(FindLocate(*t).Where().get(), &inv) << step;
          }
        }
        break;
    }
    // All places are compared, not just the one used, so a change that spills over into another
    // inventory is caught at the step that caused it.
    for (int q = 0; q < kPlaces; ++q) {
      has::Inventory& at = FindInventory(*places[q]);
      ASSERT_EQ(at.Players(), model[q].players) << step;
      ASSERT_EQ(at.Contents(), model[q].contents) << step;
      ASSERT_EQ(at.Disabled(), model[q].disabled) << step;
    }
  }
  for (const has::ThingPtr& where : places) where->Free();
}

// One thing gives a single sentence, several give a line each with players first. Narratives are
// neither listed nor counted: a tree and a ball read as one ball. An empty inventory says so
// unless its own Thing is a narrative, and a nameless item reads as "Something".
TEST_F(InventoryTest, ListSentences) {
  has::ThingPtr hero = player("a hero");
  struct Case {
    const char* name;
    has::ThingPtr holder;
    std::string want;
  } cases[] = {
      {"empty box", place(NewInventory()), "It is empty."},
      {"empty scenery", NewThingWith(NewNarrative(), NewInventory()), ""},
      {"one item", place(NewInventory(item("a ball", "BALL"))),
       "It contains a ball."},
      {"nameless item", place(NewInventory(NewThing())),
       "It contains Something."},
      {"two items",
       place(NewInventory(item("a ball", "BALL"), item("a small cat", "CAT"))),
       "It contains:\n  a ball\n  a small cat"},
      {"player first", place(NewInventory(item("a ball", "BALL"), hero)),
       "It contains:\n  a hero\n  a ball"},
      {"scenery not listed",
       place(NewInventory(NewThingWith(NewName("a tree"), NewNarrative()),
                          item("a ball", "BALL"))),
       "It contains a ball."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindInventory(*c.holder).List(), c.want) << c.name;
  }
  EXPECT_EQ(Inventory::Null().List(), "");
}

// The room holds a narrative and a disabled ball, and still counts as empty.
TEST_F(InventoryTest, EmptyCountsOnlyPlayersAndContents) {
  has::ThingPtr room = place(NewInventory(NewThingWith(NewNarrative())));
  FindInventory(*room).Add(item("a ball", "BALL"));
  EXPECT_TRUE(FindInventory(*room).Empty());
  EXPECT_FALSE(FindInventory(*room).Occupied());
  EXPECT_TRUE(Inventory::Null().Empty());
}

// The limit itself is not yet a crowd: CrowdSize players are fine and one more tips it over.
TEST_F(InventoryTest, CrowdedAboveCrowdSize) {
  has::ThingPtr room = place(NewInventory());
  has::Inventory& inv = FindInventory(*room);
  for (int i = 0; i < config::Inventory.CrowdSize; ++i) {
    has::ThingPtr p = player("someone");
    inv.Add(p);
    inv.Enable(*p);
  }
  EXPECT_TRUE(inv.Occupied());
  EXPECT_FALSE(inv.Crowded());
  has::ThingPtr one_more = player("one more");
  inv.Add(one_more);
  inv.Enable(*one_more);
  EXPECT_TRUE(inv.Crowded());
  EXPECT_FALSE(Inventory::Null().Crowded());

  // The limit is read at each call rather than stored in the inventory, so raising it changes the
  // answer for the same players.
  config::Inventory.CrowdSize = 20;
  EXPECT_FALSE(inv.Crowded());
}

// The box is in the bag, the bag with the hero, the hero in the room. Carried is true if a player
// is met on the way up, counting the inventory's own Thing; the room merely contains a player, so
// it is not carried.
TEST_F(InventoryTest, CarriedAndOutermostFollowTheContainers) {
  has::ThingPtr box = NewThingWith(NewName("a box"), NewInventory());
  has::ThingPtr bag = NewThingWith(NewName("a bag"), NewInventory(box));
  has::ThingPtr hero =
      NewThingWith(NewName("a hero"), NewPlayer(writer_), NewInventory(bag));
  has::ThingPtr chest = NewThingWith(NewName("a chest"), NewInventory());
  has::ThingPtr room = place(NewInventory(hero, chest));

  EXPECT_TRUE(FindInventory(*box).Carried());
  EXPECT_TRUE(FindInventory(*hero).Carried());
  EXPECT_FALSE(FindInventory(*chest).Carried());
  EXPECT_FALSE(FindInventory(*room).Carried());
  EXPECT_FALSE(Inventory::Null().Carried());

  // The climb ends at the inventory whose Thing is itself nowhere, and the room, being at the top
  // already, gives itself.
  EXPECT_EQ(FindInventory(*box).Outermost().get(), &FindInventory(*room));
  EXPECT_EQ(FindInventory(*room).Outermost().get(), &FindInventory(*room));
}

TEST_F(InventoryTest, ContainmentCycleDoesNotHang) {
  has::ThingPtr a = NewThingWith(NewInventory());
  has::ThingPtr b = NewThingWith(NewInventory(a));
  FindInventory(*a).Add(a);  // Bad data: inside itself is refused ...
  EXPECT_THAT(FindInventory(*a).Disabled(), IsEmpty());
  FindInventory(*a).Add(b);  // ... each inside the other is not.
  // Neither Thing is a player, so a climb could circle between them forever; it has to stop and
  // answer false. Outermost need only return some inventory, as a cycle has no real top.
  EXPECT_FALSE(FindInventory(*a).Carried());
  EXPECT_NE(FindInventory(*a).Outermost(), nullptr);
  a->Free();  // Breaks the ownership cycle.
  b->Free();
}

// Players are left out of the saved field, narratives are kept, and disabled Things carry a "!"
// prefix. The UIDs are sorted as text rather than listed by age, so the expected data is sorted in
// the same way.
TEST_F(InventoryTest, MarshalListsUIDsWithDisabledMarked) {
  has::ThingPtr hero = player("a hero");
  has::ThingPtr a = item("a", "A");
  has::ThingPtr b = item("b", "B");
  has::ThingPtr hidden = item("c", "C");
  has::ThingPtr tree = NewThingWith(NewNarrative());
  has::ThingPtr room = place(NewInventory(b, hero, a, tree));
  FindInventory(*room).Add(hidden);

  std::vector<std::string> want = {a->UID(), b->UID(), tree->UID(),
                                   "!" + hidden->UID()};
  std::sort(want.begin(), want.end());
  std::string data;
  for (const auto& w : want) data += (data.empty() ? "" : " ") + w;
  EXPECT_EQ(FindInventory(*room).Marshal(), has::Field("inventory", data));
  EXPECT_EQ(data.front(), '!');  // "!" sorts before "#".
}

// The copy holds a fresh coin with its own UID but the same name. Its LockID is greater because
// inventories are numbered as they are made, so original and copy can be locked separately.
TEST_F(InventoryTest, CopyMakesNewThingsUnderANewLock) {
  has::ThingPtr coin = item("a coin", "COIN");
  has::ThingPtr chest = place(NewInventory(coin));
  has::AttributePtr copy = FindInventory(*chest).Copy();
  auto& inv = static_cast<has::Inventory&>(*copy);
  // Stops the test here if the copy came out empty, since the next lines index the first entry.
  ASSERT_EQ(inv.Contents().size(), 1u);
  EXPECT_NE(inv.Contents()[0]->UID(), coin->UID());
  EXPECT_EQ(FindName(*inv.Contents()[0]).Text(""), "a coin");
  EXPECT_GT(inv.LockID(), FindInventory(*chest).LockID());
  EXPECT_EQ(FindInventory(*chest).CopyShallow()->Found(), true);
  EXPECT_EQ(Inventory::Null().Copy(), nullptr);
}

// Holds only while nothing else makes an inventory between the two calls. LocationLocks relies on
// these numbers for the order in which it takes locks.
TEST_F(InventoryTest, LockIDsAreConsecutive) {
  auto first = NewInventory();
  auto second = NewInventory();
  EXPECT_EQ(second->LockID(), first->LockID() + 1);
  first->Lock();
  first->Unlock();
}

// Disabled Things are freed along with those in play. The hero is not only left unfreed but stays
// listed, while the other lists are emptied.
TEST_F(InventoryTest, FreeFreesEverythingButPlayers) {
  has::ThingPtr hero = player("a hero");
  has::ThingPtr ball = item("a ball", "BALL");
  has::ThingPtr hidden = item("a box", "BOX");
  has::ThingPtr room = place(NewInventory(hero, ball));
  FindInventory(*room).Add(hidden);
  has::Inventory& inv = FindInventory(*room);

  inv.Free();
  EXPECT_TRUE(ball->Freed());
  EXPECT_TRUE(hidden->Freed());
  EXPECT_FALSE(hero->Freed());
  EXPECT_THAT(inv.Players(), ElementsAre(hero));
  EXPECT_THAT(inv.Contents(), IsEmpty());
  EXPECT_THAT(inv.Disabled(), IsEmpty());
}

TEST_F(InventoryTest, InventoryMadeBeforeItsThingPointsItsThingsThere) {
  has::ThingPtr ball = item("a ball", "BALL");
  auto inv = NewInventory(ball);
  EXPECT_EQ(FindLocate(*ball).Where(), nullptr);  // No Thing to hold yet.
  has::ThingPtr box = NewThingWith(std::move(inv));
  // Attaching the inventory to a Thing gives the ball its place, without another Add or Enable.
  EXPECT_EQ(FindLocate(*ball).Where().get(), &FindInventory(*box));

  // Taken out of its Thing, it no longer keeps that Thing as a place.
  has::AttributePtr out = box->Remove(&FindInventory(*box));
  // The returned handle keeps the inventory alive here, so the empty place comes from the removal
  // and not from the inventory being destroyed.
  EXPECT_EQ(FindLocate(*ball).Where(), nullptr);
}

TEST_F(InventoryTest, DumpShowsTheFourLists) {
  has::ThingPtr ball = item("a ball", "BALL");
  has::ThingPtr room = place(NewInventory(ball));
  text::tree::Tree tree;
  FindInventory(*room).Dump(tree.Branch());
  const std::string out = tree.Render();
  // The lock ID is read from the inventory because it depends on how many were made before this
  // test.
  EXPECT_THAT(out,
              HasSubstr(fmt::format("attr::Inventory - lock ID: {}, items: 1",
                                    FindInventory(*room).LockID())));
  EXPECT_THAT(out, HasSubstr("attr::list - (players) len: 0\n"));
  EXPECT_THAT(out, HasSubstr("attr::list - (contents) len: 1\n"));
  EXPECT_THAT(out, HasSubstr(ball->String()));
  EXPECT_THAT(out, HasSubstr("attr::list - (disabled) len: 0\n"));
}

}  // namespace
}  // namespace tarnway::attr
