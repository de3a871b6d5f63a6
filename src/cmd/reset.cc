// $RESET <uid>: a Thing waiting out of play at its origin comes back into
// view. The actor is the Thing whose inventory is the origin (a location or
// a container); players where the return is seen notice it. Scripted only:
// the event of the Thing's Reset attribute, or a junking, runs it.
#include "attr/reset.h"

#include <string>

#include "attr/action.h"
#include "attr/exits.h"
#include "attr/inventory.h"
#include "attr/locate.h"
#include "attr/name.h"
#include "attr/on_text.h"
#include "attr/player.h"
#include "cmd/handler.h"
#include "cmd/junk.h"
#include "cmd/state.h"
#include "message/buffer.h"

namespace tarnway::cmd {

namespace {

// A container that waits comes back only when everything in it is back.
bool waitsForContents(const has::Thing& thing) {
  has::Reset& reset = attr::FindReset(thing);
  if (!reset.Found() || reset.IsSpawned() || !reset.Wait()) return false;
  has::Inventory& inventory = attr::FindInventory(thing);
  return inventory.Found() && !inventory.Disabled().empty();
}

// Whether the actor is itself out of play where it is.
bool actorDisabled(const has::Thing& actor) {
  has::InventoryPtr where = attr::FindLocate(actor).Where();
  return where && where->SearchDisabled(actor.UID()) != nullptr;
}

// The location in which the actor's inventory lies: the actor, or the
// first Thing with exits up its chain of containers. Null when there is
// none (a container held by a player who has left the world).
has::Thing* seenIn(has::Thing& actor) {
  has::Thing* current = &actor;
  has::InventoryPtr keep;  // keeps the current Thing alive while we walk
  for (int depth = 0; depth < 1000; ++depth) {
    if (attr::FindExits(*current).Found()) return current;
    keep = attr::FindLocate(*current).Where();
    if (!keep || keep->Parent() == nullptr) return nullptr;
    current = keep->Parent();
  }
  return nullptr;  // a chain that long is broken
}

// Brings the Thing into play in the actor's inventory, as it was.
void bringBack(State& s, has::Inventory& inventory, has::Thing& thing) {
  attr::FindReset(thing).Abort();
  thing.ResetHooks();
  inventory.Enable(thing);
  s.ok = true;
}

}  // namespace

void Reset(State& s) {
  has::Inventory* own = ScriptedInventory(s);
  if (own == nullptr) return;
  has::Inventory& inventory = *own;
  has::ThingPtr thing = inventory.SearchDisabled(s.words[0]);
  if (!thing) return;  // back already, or gone

  if (waitsForContents(*thing)) {
    attr::FindReset(*thing).Schedule();
    return;
  }
  has::OnReset& on_reset = attr::FindOnReset(*thing);
  const std::string r = on_reset.Text();
  if (actorDisabled(*s.actor) ||
      (!attr::FindExits(*s.actor).Found() && !on_reset.Found()) ||
      (on_reset.Found() && r.empty())) {
    bringBack(s, inventory, *thing);
    return;
  }

  has::Thing* location = seenIn(*s.actor);
  has::Inventory* seen =
      location != nullptr ? &attr::FindInventory(*location) : nullptr;
  if (seen != nullptr && !s.CanLock(*seen)) {
    s.AddLock(*seen);
    return;
  }

  const std::string d = "You notice " +
                        attr::FindName(*thing).Text("something") +
                        " that you didn't see before.";
  if (seen != nullptr && seen->Occupied() && !seen->Crowded()) {
    s.msg.Observers.Filter({seen}).SendInfo(on_reset.Found() ? r : d);
  }
  if (seen != &inventory && inventory.Occupied() && !inventory.Crowded()) {
    // Players inside a container: it has no observer buffer of its own (the
    // command's buffers belong to locations), so they are told directly.
    // Every lock this command needs is held by now, so this run stands.
    message::Buffer inside;
    inside.SendInfo(d);
    has::ThingList players = inventory.Players();
    inside.DeliverTo([&](std::string_view text) {
      for (const has::ThingPtr& p : players) attr::FindPlayer(*p).Write(text);
    });
  }
  bringBack(s, inventory, *thing);
  attr::FindAction(*thing).Schedule();
}

}  // namespace tarnway::cmd
