#include "frontend/game.h"

#include <vector>

#include "admin/connections.h"
#include "attr/health.h"
#include "attr/inventory.h"
#include "attr/locate.h"
#include "attr/location_locks.h"
#include "attr/player.h"
#include "attr/reset.h"
#include "attr/start.h"
#include "cmd/cmd.h"
#include "cmd/places.h"
#include "cmd/player_links.h"
#include "has/thing.h"
#include "stats/player_list.h"

namespace tarnway::frontend {

void ResumeResets(has::Inventory& inventory) {
  for (const has::ThingPtr& t : inventory.Contents()) {
    has::Inventory& inner = attr::FindInventory(*t);
    if (inner.Found()) ResumeResets(inner);
  }
  for (const has::ThingPtr& t : inventory.Disabled()) {
    has::Inventory& inner = attr::FindInventory(*t);
    if (inner.Found()) ResumeResets(inner);
    has::Reset& reset = attr::FindReset(*t);
    if (!reset.Found()) continue;
    attr::FindLocate(*t).SetOrigin(inventory.Ptr());
    reset.Resume();
  }
}

namespace {

// Where the character was saved in the game, while that location is still
// in the world and not The Void; empty otherwise.
has::InventoryPtr cameBackTo(const has::Thing& player) {
  has::ThingPtr place = cmd::SavedPlaces().Get(player);
  if (!place || cmd::IsTheVoid(*place)) return nullptr;
  has::Inventory& inside = attr::FindInventory(*place);
  return inside.Found() ? inside.Ptr() : nullptr;
}

}  // namespace

void Game::resume() {
  // Whatever the front end has to say goes first, then the view.
  if (fe_.buf_ && fe_.buf_->Len() > 0) fe_.buf_->Deliver(fe_);
  fe_.releaseBuffer();
  fe_.link_->SetStage(admin::Stage::kGame);
  cmd::Parse(fe_.player_, "LOOK");
  fe_.setNext([self = shared_from_this()] { self->process(); });
}

void Game::enter(Arrival arrival) {
  if (attr::FindLocate(*fe_.player_).Where()) {
    // Taken over from another connection while in the world.
    resume();
    return;
  }
  has::InventoryPtr picked = cameBackTo(*fe_.player_);
  if (!picked) picked = attr::Start::Null().Pick();
  has::InventoryPtr where = picked ? picked->Outermost() : nullptr;
  if (!where) {
    // Nothing to pick: the world has no start location. The user stays in
    // the menu rather than losing the connection.
    fe_.log_("No start location to enter the game");
    fe_.sendRed(
        "There is nowhere to enter the world right now, please try again "
        "later.");
    return;
  }
  fe_.releaseBuffer();

  const has::ThingPtr player = fe_.player_;
  has::Inventory& own = attr::FindInventory(*player);
  {
    std::vector<has::Inventory*> inventories{where.get()};
    if (own.Found()) inventories.push_back(&own);
    attr::LocationLocks locks(inventories);

    attr::FindPlayer(*player).SetPromptStyle(has::PromptStyle::kShort);
    has::Health& health = attr::FindHealth(*player);
    if (health.State().first == 0) health.Adjust(1);
    health.AutoUpdate(true);
    if (own.Found()) ResumeResets(own);
    where->Add(player);
    where->Enable(*player);
    stats::Players().Add(*player);
  }
  fe_.link_->SetStage(admin::Stage::kGame);

  // The others see the arrival; the player looks around.
  cmd::Script(player, arrival == Arrival::kPoof ? "$POOF" : "$SHIMMER");
  fe_.setNext([self = shared_from_this()] { self->process(); });
}

void Game::process() {
  const has::ThingPtr player = fe_.player_;
  cmd::Parse(player, fe_.input_, fe_.runner_);
  if (attr::FindLocate(*player).Where()) return;
  // Left the world (QUIT): back to the menu, delivered with this line.
  fe_.acquireBuffer();
  fe_.menuDisplay();
}

}  // namespace tarnway::frontend
