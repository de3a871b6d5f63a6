/*
 * Turns the zone table into plain data in two walks. The first gives each location its position in
 * the graph; the second takes one location's lock at a time, turns its exits into those positions
 * and then marks doors and barriers on them. One walk would not do, since an exit may lead to a
 * location later in the table.
 */
#include "zones/world_graph.h"

#include <unordered_map>

#include "attr/barrier.h"
#include "attr/direction.h"
#include "attr/door.h"
#include "attr/exits.h"
#include "attr/inventory.h"
#include "attr/location_locks.h"
#include "attr/name.h"
#include "attr/start.h"

namespace tarnway::zones {
namespace {

const has::Barrier* barrierOf(const has::Thing& thing) {
  auto& b = static_cast<has::Barrier&>(thing.FindAttr(attr::Barrier::Null()));
  return b.Found() ? &b : nullptr;
}

// Which directions of the location have a door, and which a barrier: the
// location's own barrier, or a Thing standing in it (in play or waiting
// for its reset, since both belong to the exit).
void markExits(const has::Thing& location, std::vector<MapExit>& exits) {
  bool door[attr::kDirections] = {};
  bool barrier[attr::kDirections] = {};
  auto mark = [&](const has::Thing& t) {
    // A direction of kDirections or more would index past the array, so such a barrier marks
    // nothing.
    if (const has::Barrier* b = barrierOf(t);
        b != nullptr && b->Direction() < attr::kDirections) {
      barrier[b->Direction()] = true;
    }
    has::Door& d = attr::FindDoor(t);
    if (d.Found() && d.Direction() < attr::kDirections) {
      door[d.Direction()] = true;
    }
  };
  mark(location);
  has::Inventory& inv = attr::FindInventory(location);
  for (const has::ThingPtr& t : inv.Everything()) mark(*t);
  for (const has::ThingPtr& t : inv.Disabled()) mark(*t);
  // A door or barrier whose direction has no exit in the list leaves no trace.
  for (MapExit& e : exits) {
    e.door = door[e.direction];
    e.barrier = barrier[e.direction];
  }
}

}  // namespace

WorldGraph BuildWorldGraph(const ZoneTable& zones) {
  WorldGraph graph;
  std::unordered_map<const has::Thing*, size_t> index;
  for (const auto& [key, zone] : zones) {
    for (const auto& [ref, l] : zone.locations) {
      // The size before the push is the position this location takes: 0 for the first, 1 for the
      // second.
      index.emplace(l.thing.get(), graph.locations.size());
      MapLocation m;
      m.zone = key;
      m.zone_name = zone.name;
      m.ref = ref;
      m.name = attr::FindName(*l.thing).Text(ref);
      m.start = attr::FindStart(*l.thing).Found();
      graph.locations.push_back(std::move(m));
    }
  }
  // Stays right only while both walks visit the table in the same order.
  size_t at = 0;
  for (const auto& [key, zone] : zones) {
    for (const auto& [ref, l] : zone.locations) {
      MapLocation& m = graph.locations[at++];
      has::Inventory& inv = attr::FindInventory(*l.thing);
      attr::LocationLocks lock(inv);
      const has::Exits& exits = attr::FindExits(*l.thing);
      for (uint8_t d = 0; d < attr::kDirections; ++d) {
        has::InventoryPtr to = exits.LeadsTo(d);
        if (!to) continue;
        auto target = index.find(to->Parent());
        if (target == index.end()) continue;
        m.exits.push_back(MapExit{d, target->second, false, false});
      }
      // Takes no lock itself, so it must run while the one above is held.
      markExits(*l.thing, m.exits);
    }
  }
  return graph;
}

}  // namespace tarnway::zones
