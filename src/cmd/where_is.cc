// #WHERE name: where a player in the game is: the location's name and
// reference. Reads the player's place without moving anything; the name of
// a location is fixed once the zones are loaded.
#include <string>

#include "attr/locate.h"
#include "attr/name.h"
#include "cmd/admin_args.h"
#include "cmd/handler.h"
#include "cmd/state.h"
#include "zones/zones.h"

namespace tarnway::cmd {
namespace {

// "ZONE:REF" of the location Thing, or empty.
std::string locationRef(const has::Thing* location) {
  for (const auto& [key, z] : zones::Zones()) {
    for (const auto& [ref, tagged] : z.locations) {
      if (tagged.thing.get() == location) return z.ref + ":" + ref;
    }
  }
  return {};
}

}  // namespace

void WhereIs(State& s) {
  has::ThingPtr player =
      NamedPlayer(s, "Where is whom? #WHERE and a player's name.");
  if (!player) return;
  has::InventoryPtr where = attr::FindLocate(*player).Where();
  has::Thing* location = where ? where->Outermost()->Parent() : nullptr;
  const std::string name = attr::FindName(*player).Text("someone");
  if (location == nullptr) {
    s.msg.Actor->SendInfo(name, " is nowhere in the world.");
  } else {
    std::string ref = locationRef(location);
    s.msg.Actor->SendInfo(
        name, " is in ", attr::FindName(*location).Text("somewhere"),
        ref.empty() ? "" : " (", ref, ref.empty() ? "" : ")", ".");
  }
  s.ok = true;
}

}  // namespace tarnway::cmd
