// EXITS: the ways out of the actor's location, as LOOK ends with them. Any
// words are ignored.
#include "attr/exits.h"
#include "cmd/handler.h"
#include "cmd/state.h"

namespace tarnway::cmd {

void ListExits(State& s) {
  if (!s.where || s.where->Parent() == nullptr) return;
  const has::Exits& exits = attr::FindExits(*s.where->Parent());
  if (!exits.Found()) {
    s.msg.Actor->SendInfo("You can't see anywhere to go from here.");
    return;
  }
  s.msg.Actor->Send("\x1b[36m", exits.List());
  s.ok = true;
}

}  // namespace tarnway::cmd
