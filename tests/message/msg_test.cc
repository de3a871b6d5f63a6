/*
 * Checks how a Msg hands out buffers for a set of locked inventories, and how the resulting
 * Buffers group can be searched, silenced, filtered and written to. Allocate makes an actor and a
 * participant buffer plus one observer buffer per lock, and may be called again as the locks grow.
 * Observer points at the buffer of the acting location. Deallocate drops everything, after which
 * the Msg can be used anew.
 */
#include "message/msg.h"

#include <gtest/gtest.h>

#include <vector>

#include "attr/inventory.h"
#include "attr/player.h"
#include "attr/thing.h"
#include "config/config.h"

namespace tarnway::message {
namespace {

has::ThingPtr newRoom() { return attr::NewThingWith(attr::NewInventory()); }

has::InventoryPtr inv(const has::ThingPtr& t) {
  return attr::FindInventory(*t).Ptr();
}

class MsgTest : public ::testing::Test {
 protected:
  // CrowdSize is global configuration that one test sets to 0, so it must be put back for the
  // others.
  void TearDown() override { config::Inventory.CrowdSize = 10; }

  has::ThingPtr a_ = newRoom(), b_ = newRoom(), c_ = newRoom();
};

TEST_F(MsgTest, FirstAllocateMakesActorAndParticipant) {
  Msg m;
  std::vector<has::InventoryPtr> locks{inv(a_)};
  m.Allocate(inv(a_).get(), locks);
  ASSERT_NE(m.Actor, nullptr);
  ASSERT_NE(m.Participant, nullptr);
  EXPECT_TRUE(m.Actor->OmitsLF());
  EXPECT_FALSE(m.Participant->OmitsLF());
  EXPECT_EQ(m.Observers.Size(), 1u);
  // Observer is the entry found under the location, not a further buffer.
  EXPECT_EQ(m.Observer, m.Observers.Find(inv(a_).get()));
}

TEST_F(MsgTest, LaterAllocateAddsOnlyNewBuffers) {
  Msg m;
  std::vector<has::InventoryPtr> locks{inv(a_)};
  m.Allocate(inv(a_).get(), locks);
  Buffer* actor = m.Actor.get();
  Buffer* first = m.Observer;
  // Text sent before the second Allocate shows whether the buffer survives it.
  first->Send("kept");
  locks.push_back(inv(b_));
  m.Allocate(inv(a_).get(), locks);
  EXPECT_EQ(m.Actor.get(), actor);
  EXPECT_EQ(m.Observers.Size(), 2u);
  EXPECT_EQ(m.Observers.Find(inv(a_).get()), first);
  EXPECT_EQ(first->Len(), 1);
  EXPECT_NE(m.Observers.Find(inv(b_).get()), nullptr);
}

TEST_F(MsgTest, CrowdedLocationGetsSilentBuffer) {
  // With a crowd size of 0, a single enabled player makes the location crowded.
  config::Inventory.CrowdSize = 0;
  has::InventoryPtr crowded = inv(b_);
  auto player = attr::NewThingWith(attr::NewPlayer(nullptr));
  crowded->Add(player);
  crowded->Enable(*player);
  ASSERT_TRUE(crowded->Crowded());

  Msg m;
  std::vector<has::InventoryPtr> locks{inv(a_), crowded};
  m.Allocate(inv(a_).get(), locks);
  EXPECT_FALSE(m.Observers.Find(inv(a_).get())->IsSilent());
  EXPECT_TRUE(m.Observers.Find(crowded.get())->IsSilent());
}

TEST_F(MsgTest, WhereNotLockedGetsBufferThatGoesNowhere) {
  Msg m;
  // The location is not among the locks, so Observer is a silent buffer outside Observers. Callers
  // can still write to it without a null check.
  m.Allocate(nullptr, {});
  ASSERT_NE(m.Observer, nullptr);
  m.Observer->SendInfo("ignored");
  EXPECT_EQ(m.Observer->Len(), 0);
  EXPECT_TRUE(m.Observers.Empty());
}

TEST_F(MsgTest, DeallocateClearsEverything) {
  Msg m;
  std::vector<has::InventoryPtr> locks{inv(a_)};
  m.Allocate(inv(a_).get(), locks);
  m.Deallocate();
  EXPECT_EQ(m.Actor, nullptr);
  EXPECT_EQ(m.Participant, nullptr);
  EXPECT_EQ(m.Observer, nullptr);
  EXPECT_TRUE(m.Observers.Empty());
  // A new command may allocate the same Msg again.
  m.Allocate(inv(a_).get(), locks);
  EXPECT_TRUE(m.Actor->OmitsLF());
}

TEST_F(MsgTest, BuffersSendInfoSilentFilter) {
  Msg m;
  std::vector<has::InventoryPtr> locks{inv(a_), inv(b_), inv(c_)};
  m.Allocate(inv(a_).get(), locks);
  Buffer* a = m.Observers.Find(inv(a_).get());
  Buffer* b = m.Observers.Find(inv(b_).get());
  Buffer* c = m.Observers.Find(inv(c_).get());
  // Silenced beforehand so that the split below has a buffer on either side.
  b->Silent(true);

  // Silent sets the flag on the whole group and returns the buffers split by their former state.
  // Undoing it on were_not alone leaves b silent, as it was before.
  auto [were_silent, were_not] = m.Observers.Silent(true);
  EXPECT_EQ(were_silent.Size(), 1u);
  EXPECT_EQ(were_silent.Find(inv(b_).get()), b);
  EXPECT_EQ(were_not.Size(), 2u);
  EXPECT_TRUE(a->IsSilent() && b->IsSilent() && c->IsSilent());
  were_not.Silent(false);
  EXPECT_FALSE(a->IsSilent());
  EXPECT_TRUE(b->IsSilent());

  // A filtered group shares its buffers with the original. Here it holds a alone, which was not
  // silent, so it lands in the second part.
  auto [none_silent, all] = m.Observers.Filter({inv(a_).get()}).Silent(false);
  EXPECT_TRUE(none_silent.Empty());
  EXPECT_EQ(all.Size(), 1u);

  m.Observers.SendInfo("Thunder.");
  EXPECT_EQ(a->Text(), "\n\x1b[33mThunder.");
  EXPECT_EQ(b->Len(), 0);
  EXPECT_EQ(c->Len(), 1);

  has::ThingPtr elsewhere = newRoom();
  // The result follows the order of the wanted list. An inventory without a buffer is skipped and
  // a repeated one counts once, so four entries give c, then a.
  Buffers some = m.Observers.Filter(
      {inv(c_).get(), inv(elsewhere).get(), inv(a_).get(), inv(c_).get()});
  ASSERT_EQ(some.Size(), 2u);
  EXPECT_EQ(some.begin()->second, c);
  EXPECT_EQ(some.Find(inv(a_).get()), a);
  std::vector<has::InventoryPtr> wanted{inv(b_)};
  EXPECT_EQ(m.Observers.Filter(wanted).Find(inv(b_).get()), b);
}

}  // namespace
}  // namespace tarnway::message
