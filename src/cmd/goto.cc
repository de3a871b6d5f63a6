// #GOTO name|location: the admin goes to where a player in the game is, or
// to a location by its reference (REF, or ZONE:REF where two zones share
// one). The admin disappears and arrives as a player entering the game
// does, and looks around. Takes the locks of both locations.
#include <string>
#include <vector>

#include "attr/inventory.h"
#include "attr/locate.h"
#include "attr/name.h"
#include "cmd/admin_args.h"
#include "cmd/handler.h"
#include "cmd/state.h"
#include "log/log.h"
#include "text/strings.h"
#include "zones/zones.h"

namespace tarnway::cmd {
namespace {

// The location the reference names, or null with the answer in *error.
has::InventoryPtr findLocation(std::string_view word, std::string* error) {
  std::string ref = text::ToUpper(word);
  std::string zone;
  if (size_t colon = ref.find(':'); colon != std::string::npos) {
    zone = ref.substr(0, colon);
    ref = ref.substr(colon + 1);
  }
  std::vector<std::pair<std::string, has::ThingPtr>> found;
  for (const auto& [key, z] : zones::Zones()) {
    if (!zone.empty() && text::ToUpper(z.ref) != zone) continue;
    for (const auto& [location_ref, tagged] : z.locations) {
      if (text::ToUpper(location_ref) == ref)
        found.emplace_back(z.ref, tagged.thing);
    }
  }
  if (found.empty()) {
    *error = "There is nobody in the game and no location called '" +
             std::string(word) + "'.";
    return nullptr;
  }
  if (found.size() > 1) {
    *error = "Several zones have a location '" + std::string(word) +
             "': give it as ZONE:REF, such as " + found[0].first + ":" + ref +
             ".";
    return nullptr;
  }
  has::Inventory& inventory = attr::FindInventory(*found[0].second);
  if (!inventory.Found()) {
    *error = "'" + std::string(word) + "' cannot be entered.";
    return nullptr;
  }
  return inventory.Ptr();
}

}  // namespace

void Goto(State& s) {
  if (!s.where) return;
  NameArgs args = ParseNameArgs(s.input,
                                "Go where? #GOTO and a player's "
                                "name or a location's reference.");
  if (!args.error.empty()) {
    s.msg.Actor->SendBad(args.error);
    return;
  }
  has::InventoryPtr to;
  if (has::ThingPtr player = FindPlayerNamed(args.name)) {
    if (player == s.actor) {
      s.msg.Actor->SendBad("You are where you are already.");
      return;
    }
    to = attr::FindLocate(*player).Where();
  } else {
    std::string error;
    to = findLocation(args.name, &error);
    if (!to) {
      s.msg.Actor->SendBad(error);
      return;
    }
  }
  if (!to) {
    s.msg.Actor->SendBad(args.name, " is nowhere you can go.");
    return;
  }
  if (to == s.where) {
    s.msg.Actor->SendBad("You are there already.");
    return;
  }
  if (!s.CanLock(to)) {
    s.AddLock(to);
    return;
  }
  MoveWithSmoke(s, *s.actor, s.where, to);
  s.where = to;
  if (message::Buffer* there = s.msg.Observers.Find(to.get()))
    s.msg.Observer = there;
  log::Printf("#GOTO: {} went to {}", attr::FindName(*s.actor).Text("an admin"),
              args.name);
  s.scriptActor("LOOK");
}

}  // namespace tarnway::cmd
