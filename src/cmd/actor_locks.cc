/*
 * Runs a function under the lock of an actor's outermost inventory, starting over until the place
 * it locked is still the actor's.
 */
#include "cmd/actor_locks.h"

#include "attr/locate.h"
#include "attr/location_locks.h"
#include "has/inventory.h"

namespace tarnway::cmd {

bool RunUnderActorLocks(const has::ThingPtr& actor,
                        const std::function<void(has::Thing&)>& f) {
  if (!actor) return false;
  for (;;) {
    has::InventoryPtr where = attr::FindLocate(*actor).Where();
    if (!where) return false;
    has::InventoryPtr outermost = where->Outermost();
    if (!outermost) return false;
    attr::LocationLocks lock(*outermost);
    // Moved, or its container moved, while the lock was awaited: again.
    if (attr::FindLocate(*actor).Where() != where ||
        where->Outermost() != outermost) {
      // The lock belongs to one pass of the loop, so it goes before the location is looked up
      // afresh.
      continue;
    }
    f(*actor);
    return true;
  }
}

}  // namespace tarnway::cmd
