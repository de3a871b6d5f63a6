/*
 * Checks the life of a Thing: its UID, how it holds, finds and gives back attributes, what shallow
 * and deep copies take along, and how freeing, NotUnique and plain destruction lower the count of
 * Things. The count and the UID sequence are shared by the whole process, so tests compare with a
 * value read beforehand, not with a fixed number. Further tests walk nested inventories, where
 * origins and hooks must reach the contents through their holders. The last ones compare dumps and
 * log lines, which include the Thing's own String().
 */
#include "attr/thing.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "attr/alias.h"
#include "attr/description.h"
#include "attr/internal/uid.h"
#include "attr/inventory.h"
#include "attr/locate.h"
#include "attr/name.h"
#include "attr/player.h"
#include "attr/register.h"
#include "config/config.h"
#include "fakes.h"
#include "testing/log_capture.h"
#include "text/tree/tree.h"

namespace tarnway::attr {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

TEST(UIDTest, UpperCaseBase36) {
  // The values sit where a digit is gained or about to be: 71 is 1 * 36 + 35, so "1Z"; 1296 is 36
  // * 36, so "100"; 46655 is one less than 36 cubed, so "ZZZ".
  const std::pair<uint64_t, const char*> cases[] = {
      {0, "#UID-0"},   {9, "#UID-9"},   {10, "#UID-A"},     {35, "#UID-Z"},
      {36, "#UID-10"}, {71, "#UID-1Z"}, {1296, "#UID-100"}, {46655, "#UID-ZZZ"},
  };
  for (const auto& [n, want] : cases) EXPECT_EQ(internal::UIDText(n), want);
}

uint64_t parseBase36(const std::string& uid) {
  // Skips the five characters of "#UID-". A UID shorter than that, such as the empty one left by
  // NotUnique, would make substr throw.
  return std::stoull(uid.substr(5), nullptr, 36);
}

TEST(UIDTest, NextUIDIsConsecutiveAndUniqueAcrossThreads) {
  const std::string a = internal::NextUID();
  const std::string b = internal::NextUID();
  // Holds because no other thread draws a UID between the two calls.
  EXPECT_EQ(parseBase36(b), parseBase36(a) + 1);

  // Sized before the threads start, so the references they capture stay valid. Each thread fills
  // its own inner vector, which is why no lock is needed.
  std::vector<std::vector<std::string>> got(4);
  std::vector<std::thread> threads;
  for (auto& out : got) {
    threads.emplace_back([&out] {
      for (int i = 0; i < 1000; ++i) out.push_back(internal::NextUID());
    });
  }
  for (auto& t : threads) t.join();
  // The set drops repeats, so a UID handed out twice would leave fewer than 4 * 1000 entries.
  std::set<std::string> all;
  for (const auto& out : got) all.insert(out.begin(), out.end());
  EXPECT_EQ(all.size(), 4000u);
}

TEST(ThingTest, NewThingHasFreshUIDAndIsCounted) {
  const uint64_t before = ThingCount();
  has::ThingPtr a = NewThing();
  has::ThingPtr b = NewThing();
  EXPECT_THAT(a->UID(), StartsWith("#UID-"));
  EXPECT_EQ(parseBase36(b->UID()), parseBase36(a->UID()) + 1);
  EXPECT_EQ(a->Ref(), "");
  EXPECT_EQ(ThingCount(), before + 2);
}

TEST(ThingTest, AddSetsParentAndRemoveTakesTheVeryObjectBack) {
  has::ThingPtr t = NewThing();
  auto first = NewName("first");
  auto second = NewName("second");
  // Add takes ownership and empties the unique pointers, so the raw addresses are kept to
  // recognise the objects later.
  has::Attribute* first_raw = first.get();
  has::Attribute* second_raw = second.get();
  t->Add(std::move(first));
  t->Add(std::move(second));
  EXPECT_EQ(first_raw->Parent(), t.get());
  // With two of a kind, the one added first is found.
  EXPECT_EQ(FindName(*t).Text(""), "first");
  EXPECT_THAT(t->FindAttrs(Name::Null()), ElementsAre(first_raw, second_raw));

  auto stranger = NewName("stranger");
  // Removing an attribute that belongs elsewhere gives null and leaves the Thing as it was.
  EXPECT_EQ(t->Remove(stranger.get()), nullptr);
  EXPECT_EQ(t->Attributes().size(), 2u);

  // Ownership comes back to the caller: `back` now keeps the object alive, and its parent is
  // cleared.
  has::AttributePtr back = t->Remove(first_raw);
  EXPECT_EQ(back.get(), first_raw);
  EXPECT_EQ(back->Parent(), nullptr);
  EXPECT_EQ(FindName(*t).Text(""), "second");
  EXPECT_THAT(t->FindAttrs(Name::Null()), ElementsAre(second_raw));
}

TEST(ThingTest, FindOfMissingKindGivesTheNullAttribute) {
  has::ThingPtr t = NewThing();
  has::Name& name = FindName(*t);
  EXPECT_FALSE(name.Found());
  // A missing kind is answered with the one shared null attribute, so callers can use the result
  // without a null check; its Text gives back the default passed in.
  EXPECT_EQ(&name, &Name::Null());
  EXPECT_EQ(name.Text("something"), "something");
  // The list form differs: it is empty and does not contain the null attribute.
  EXPECT_THAT(t->FindAttrs(Name::Null()), IsEmpty());
}

TEST(ThingTest, CopyHasNewUIDSameRefAndEmptyInventory) {
  has::ThingPtr coin = NewThingWith(NewName("a coin"));
  has::ThingPtr gem = NewThingWith(NewName("a gem"));
  has::ThingPtr chest =
      NewThingWith(NewName("a chest"), NewInventory(coin, gem));
  chest->SetRef("CHEST");

  has::ThingPtr copy = chest->Copy();
  EXPECT_NE(copy->UID(), chest->UID());
  EXPECT_EQ(copy->Ref(), "CHEST");
  EXPECT_EQ(FindName(*copy).Text(""), "a chest");
  ASSERT_TRUE(FindInventory(*copy).Found());
  // Copy takes the inventory attribute along but none of its contents, and the original chest
  // keeps both items.
  EXPECT_THAT(FindInventory(*copy).Contents(), IsEmpty());
  EXPECT_EQ(FindInventory(*chest).Contents().size(), 2u);
}

TEST(ThingTest, DeepCopyCopiesContentsInReverseOrder) {
  has::ThingPtr coin = NewThingWith(NewName("a coin"));
  has::ThingPtr gem = NewThingWith(NewName("a gem"));
  has::ThingPtr chest =
      NewThingWith(NewName("a chest"), NewInventory(coin, gem));

  has::ThingPtr copy = chest->DeepCopy();
  has::ThingList inside = FindInventory(*copy).Contents();
  ASSERT_EQ(inside.size(), 2u);
  // The chest was filled with coin, then gem; the copy lists gem, then coin.
  EXPECT_EQ(FindName(*inside[0]).Text(""), "a gem");
  EXPECT_EQ(FindName(*inside[1]).Text(""), "a coin");
  // Compared with the original of the same name, hence gem first, to show that the contents are
  // new Things and not shared ones.
  EXPECT_NE(inside[0]->UID(), gem->UID());
  EXPECT_NE(inside[1]->UID(), coin->UID());
  // Each copy knows it is in the copied chest, not the original.
  EXPECT_EQ(FindLocate(*inside[0]).Where().get(), &FindInventory(*copy));
}

TEST(ThingTest, FreeFreesAttributesAndLowersTheCount) {
  auto writer = std::make_shared<testing::RecordingWriter>();
  has::ThingPtr t = NewThingWith(NewName("a hero"), NewPlayer(writer));
  // Fetched before Free, since lookups find no attributes afterwards. The reference stays usable
  // because `t` still holds the Thing.
  has::Player& player = FindPlayer(*t);
  const uint64_t before = ThingCount();

  t->Free();
  EXPECT_TRUE(t->Freed());
  EXPECT_EQ(ThingCount(), before - 1);
  EXPECT_FALSE(FindName(*t).Found());
  // Found before Free, still allocated, and no longer writing anywhere.
  EXPECT_EQ(player.Write("hello").written, 0u);
  EXPECT_THAT(writer->Writes(), IsEmpty());
}

TEST(ThingTest, SecondFreeWarnsAndDoesNotCountAgain) {
  has::ThingPtr t = NewThing();
  t->Free();
  const uint64_t after_first = ThingCount();
  tarnway::testing::LogCapture log;
  t->Free();
  EXPECT_THAT(log.Messages(),
              ElementsAre("Warning, already freed: " + t->String()));
  EXPECT_EQ(ThingCount(), after_first);
}

TEST(ThingTest, NotUniqueDropsUIDAndCountOnce) {
  has::ThingPtr t = NewThing();
  const uint64_t before = ThingCount();
  t->NotUnique();
  EXPECT_EQ(t->UID(), "");
  // The Thing leaves the count at once, without waiting for Free.
  EXPECT_EQ(ThingCount(), before - 1);

  tarnway::testing::LogCapture log;
  t->Free();
  // Neither Free lowers the count again, and the second gives no warning, unlike the second Free
  // of an ordinary Thing above.
  t->Free();
  EXPECT_EQ(ThingCount(), before - 1);
  EXPECT_THAT(log.Messages(), IsEmpty());
}

TEST(ThingTest, DroppedWithoutFreeIsNoLongerCounted) {
  const uint64_t before = ThingCount();
  { has::ThingPtr t = NewThingWith(NewInventory(NewThing())); }
  // Two Things were made and dropped, the outer one and the one in its inventory, so both must
  // have left the count.
  EXPECT_EQ(ThingCount(), before);
}

TEST(ThingTest, MarshalWritesUIDAsRefAndSkipsUnwrittenKinds) {
  auto writer = std::make_shared<testing::RecordingWriter>();
  has::ThingPtr room = NewThingWith(NewInventory());
  has::ThingPtr t = NewThingWith(NewName(" a hero "), NewPlayer(writer));
  FindInventory(*room).Add(t);  // Gives t a Locate.
  recordjar::Record r = Marshal(*t);
  // The Thing carries a Name, a Player and a Locate, but only the name becomes a field. It is
  // trimmed, and the UID is written as the ref.
  EXPECT_EQ(r, (recordjar::Record{{"ref", t->UID()}, {"name", "a hero"}}));
}

TEST(ThingTest, CollectableUnlessUniqueOrPlayer) {
  auto writer = std::make_shared<testing::RecordingWriter>();
  // Having a Reset does not decide it: the unique one keeps its Thing from being collected, the
  // spawnable one does not.
  struct Case {
    const char* name;
    has::ThingPtr thing;
    bool want;
  } cases[] = {
      {"plain", NewThingWith(NewName("a ball")), true},
      {"player", NewThingWith(NewPlayer(writer)), false},
      {"unique", NewThingWith(std::make_unique<testing::FakeReset>(true)),
       false},
      {"spawnable", NewThingWith(std::make_unique<testing::FakeReset>(false)),
       true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.thing->Collectable(), c.want) << c.name;
  }
}

TEST(ThingTest, SetOriginsRecordsWhereResettableThingsStart) {
  has::ThingPtr resettable =
      NewThingWith(std::make_unique<testing::FakeReset>(true));
  has::ThingPtr plain = NewThing();
  has::ThingPtr hidden =
      NewThingWith(std::make_unique<testing::FakeReset>(true));
  has::ThingPtr box = NewThingWith(NewInventory(resettable, plain));
  // Added without Enable, so it stays out of play; origins must be recorded for such contents too.
  FindInventory(*box).Add(hidden);  // disabled
  has::ThingPtr room = NewThingWith(NewInventory(box));

  // Called on the outermost holder, so the walk has to go through the box to reach the items
  // inside it.
  room->SetOrigins();
  EXPECT_EQ(FindLocate(*resettable).Origin().get(), &FindInventory(*box));
  EXPECT_EQ(FindLocate(*hidden).Origin().get(), &FindInventory(*box));
  // Neither the plain Thing nor the box has a Reset, so no origin is recorded for them even though
  // the walk passes both.
  EXPECT_EQ(FindLocate(*plain).Origin(), nullptr);
  EXPECT_EQ(FindLocate(*box).Origin(), nullptr);
}

TEST(ThingTest, HooksRunOnContentsBeforeTheirHolder) {
  std::vector<std::string> log;
  has::ThingPtr item =
      NewThingWith(std::make_unique<testing::HookRecorder>("item", &log));
  has::ThingPtr holder =
      NewThingWith(NewInventory(item),
                   std::make_unique<testing::HookRecorder>("holder", &log));
  holder->LoadHooks();
  EXPECT_THAT(log, ElementsAre("load item", "load holder"));
  // Cleared between steps so that each comparison sees the calls of one step alone.
  log.clear();
  holder->SaveHooks();
  EXPECT_THAT(log, ElementsAre("save item", "save holder"));
  log.clear();
  holder->ResetHooks();
  EXPECT_THAT(log, IsEmpty());
}

// Each hook runs once per Thing, however many of its attributes have the
// step: a chain of holders with three hooked attributes each must not run
// its contents' hooks once per attribute (3^depth calls at the bottom).
TEST(ThingTest, HooksRunOncePerThingDownAChainOfHolders) {
  constexpr int kDepth = 4;
  testing::HookCalls leaf_calls;
  testing::HookCalls holder_calls;
  has::ThingPtr top = NewThingWith(
      std::make_unique<testing::HookCounter<has::Kind::kHolding>>(&leaf_calls));
  // Each pass puts the previous top into a new holder, so the leaf ends up four levels down.
  for (int i = 0; i < kDepth; ++i) {
    top = NewThingWith(
        NewInventory(top),
        std::make_unique<testing::HookCounter<has::Kind::kHolding>>(
            &holder_calls),
        std::make_unique<testing::HookCounter<has::Kind::kWearing>>(
            &holder_calls),
        std::make_unique<testing::HookCounter<has::Kind::kWielding>>(
            &holder_calls));
  }
  top->LoadHooks();
  top->ResetHooks();
  top->SaveHooks();
  const struct {
    const char* name;
    const testing::HookCalls& calls;
    int want;
  } cases[] = {
      {"leaf", leaf_calls, 1},
      {"holders", holder_calls, 3 * kDepth},
  };
  // The leaf must count 1, where a walk repeated for each attribute would reach 3^4 = 81. The four
  // holders share one counter, with three hooks each, which makes 12.
  for (const auto& c : cases) {
    EXPECT_EQ(c.calls.load, c.want) << c.name << " load";
    EXPECT_EQ(c.calls.reset, c.want) << c.name << " reset";
    EXPECT_EQ(c.calls.save, c.want) << c.name << " save";
  }
}

TEST(ThingTest, DumpShowsIdentityAndGuardsEachAttribute) {
  // The throwing attribute sits in the middle, so finding the description in the output shows that
  // the dump went on after the error.
  has::ThingPtr t =
      NewThingWith(NewName("a ball"), std::make_unique<testing::ThrowingDump>(),
                   NewDescription("Round."));
  t->SetRef("BALL");
  text::tree::Tree tree;
  t->Dump(tree.Branch());
  const std::string out = tree.Render();
  // The throwing attribute is still counted among the three, and the name is shown beside the
  // identity.
  EXPECT_THAT(out, StartsWith("`- " + t->String() +
                              " (\"a ball\"), ref: \"BALL\", collectable: "
                              "true, attributes: 3\n"));
  EXPECT_THAT(out, HasSubstr("attr::Name - \"a ball\"\n"));
  EXPECT_THAT(out, HasSubstr(" - (error boom)\n"));
  EXPECT_THAT(out, HasSubstr("attr::Description - \"Round.\"\n"));
  EXPECT_THAT(t->String(), HasSubstr(" attr::Thing - uid: " + t->UID()));
  EXPECT_THAT(t->String(), StartsWith("0x"));
}

TEST(ThingTest, DumpToLogNamesTheCallerAndLabel) {
  has::ThingPtr t = NewThingWith(NewName("a ball"));
  tarnway::testing::LogCapture log;
  t->DumpToLog("here");
  ASSERT_EQ(log.Messages().size(), 1u);
  const std::string line = log.Messages()[0];
  // The line names the source file of the caller, so it changes if this test moves to another
  // file.
  EXPECT_THAT(line, StartsWith("Debug @ thing_test.cc:"));
  EXPECT_THAT(line, HasSubstr(" (\"here\")\n"));
  // The tree starts on its own line, set in by 20 spaces.
  EXPECT_THAT(line, HasSubstr(std::string(20, ' ') + "`- " + t->String()));
}

TEST(ThingTest, DebugThingsLogsCreationAndFinalizing) {
  // A process-wide switch, set before the Thing is made and cleared once it is gone, so that both
  // messages are logged and later tests stay quiet.
  config::Debug.Things = true;
  tarnway::testing::LogCapture log;
  std::string identity;
  {
    has::ThingPtr t = NewThingWith(NewName("a cat"));
    // Kept as text because the Thing no longer exists when the log is compared.
    identity = t->String();
  }
  config::Debug.Things = false;
  EXPECT_THAT(log.Messages(),
              ElementsAre("NewThing: " + identity + ": \"a cat\"",
                          "Finalizing: " + identity));
}

}  // namespace
}  // namespace tarnway::attr
