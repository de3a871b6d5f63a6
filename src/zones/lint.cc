#include "zones/lint.h"

#include <string>
#include <vector>

#include "attr/direction.h"
#include "attr/exits.h"
#include "attr/inventory.h"
#include "attr/location_locks.h"
#include "attr/name.h"
#include "attr/narrative.h"
#include "attr/reset.h"
#include "log/log.h"
#include "zones/world_graph.h"

namespace tarnway::zones {
namespace {

std::string where(const MapLocation& l) { return l.zone + ":" + l.ref; }

void checkReachable(const WorldGraph& g) {
  std::vector<bool> seen(g.locations.size(), false);
  std::vector<size_t> todo;
  for (size_t i = 0; i < g.locations.size(); ++i) {
    if (g.locations[i].start) {
      seen[i] = true;
      todo.push_back(i);
    }
  }
  if (todo.empty()) {
    log::Warn("No start location: players have nowhere to enter the world.");
    return;
  }
  while (!todo.empty()) {
    const size_t at = todo.back();
    todo.pop_back();
    for (const MapExit& e : g.locations[at].exits) {
      if (!seen[e.to]) {
        seen[e.to] = true;
        todo.push_back(e.to);
      }
    }
  }
  for (size_t i = 0; i < g.locations.size(); ++i) {
    if (seen[i]) continue;
    const MapLocation& l = g.locations[i];
    log::Warn("Location {} ({}) cannot be reached from any start location",
              where(l), l.name);
  }
}

void noteOneWay(const WorldGraph& g) {
  for (size_t i = 0; i < g.locations.size(); ++i) {
    const MapLocation& from = g.locations[i];
    for (const MapExit& e : from.exits) {
      if (e.to == i) continue;  // a loop back into itself needs no way back
      bool back = false;
      for (const MapExit& r : g.locations[e.to].exits) back |= r.to == i;
      if (back) continue;
      log::Printf("Note: one-way exit {} from {} to {}: no exit leads back",
                  attr::ToName(e.direction), where(from),
                  where(g.locations[e.to]));
    }
  }
}

// Whether a container stays for what resets into it: it has a reset of its
// own to come back with, or it is scenery nobody takes and it is in play.
bool containerStays(const has::Thing& container, bool in_play) {
  if (attr::FindReset(container).Found()) return true;
  return in_play && attr::FindNarrative(container).Found();
}

// Walks everything inside `holder` (a container, held in play or not),
// warning of each resettable Thing in it whose container can be gone.
void checkResets(const std::string& location, const has::Thing& holder,
                 bool holder_in_play, int depth) {
  has::Inventory& inv = attr::FindInventory(holder);
  if (!inv.Found() || depth > 100) return;
  auto visit = [&](const has::ThingPtr& t, bool in_play) {
    if (depth > 0 && attr::FindReset(*t).Found() &&
        !containerStays(holder, holder_in_play)) {
      log::Warn(
          "{} in {} in {} resets into a container that can be gone: {} has "
          "no reset of its own{}",
          t->Ref(), holder.Ref(), location, holder.Ref(),
          holder_in_play ? " and is not scenery" : " and is out of play");
    }
    checkResets(location, *t, holder_in_play && in_play, depth + 1);
  };
  for (const has::ThingPtr& t : inv.Everything()) visit(t, true);
  for (const has::ThingPtr& t : inv.Disabled()) visit(t, false);
}

}  // namespace

void Lint(const ZoneTable& zones) {
  const WorldGraph g = BuildWorldGraph(zones);
  checkReachable(g);
  noteOneWay(g);
  for (const auto& [key, zone] : zones) {
    for (const auto& [ref, l] : zone.locations) {
      has::Inventory& inv = attr::FindInventory(*l.thing);
      attr::LocationLocks lock(inv);
      checkResets(key + ":" + ref, *l.thing, true, 0);
    }
  }
}

}  // namespace tarnway::zones
