// WHERE: the other players in the actor's zone and where each of them is.
// Any words are ignored.
#include <string>

#include "attr/locate.h"
#include "attr/name.h"
#include "cmd/handler.h"
#include "cmd/places.h"
#include "cmd/state.h"
#include "stats/player_list.h"

namespace tarnway::cmd {

// Passes over the player list once and holds the heading back until the first match, so an empty
// result gets one plain sentence instead of a heading with nothing under it.
void Where(State& s) {
  if (!s.where || s.where->Parent() == nullptr) return;
  const Place here = PlaceOf(*s.where->Parent());
  if (!here.Found()) {
    s.msg.Actor->SendInfo("You cannot tell which part of the world this is.");
    return;
  }
  message::Buffer& out = *s.msg.Actor;
  bool any = false;
  for (const auto& p : stats::Players().Things(s.actor.get())) {
    has::InventoryPtr at = attr::FindLocate(*p).Where();
    const has::Thing* location = at ? at->Parent() : nullptr;
    // The null test must come first, since PlaceOf takes a dereferenced location. Zones are
    // matched by zone_ref, while the zone text only goes into the messages.
    if (location == nullptr || PlaceOf(*location).zone_ref != here.zone_ref)
      continue;
    if (!any) out.Send("Players about ", here.zone, ":");
    any = true;
    out.Send("  ", attr::FindName(*p).Text("someone"), " - ",
             attr::FindName(*location).Text("somewhere"));
  }
  // Finding nobody leaves ok unset, as the early returns above do.
  if (!any) {
    out.SendInfo("Nobody else is about in ", here.zone, ".");
    return;
  }
  s.ok = true;
}

}  // namespace tarnway::cmd
