// WorldGraph: the shape of the loaded world as plain data, for the tools
// that look at it whole (the map, the linter): every location with its
// zone, name and start mark, and every exit with its direction and whether
// a door or a barrier stands in it. A snapshot; it holds no Thing.
//
//   zones::WorldGraph g = zones::BuildWorldGraph(zones::Zones());
//   for (const zones::MapExit& e : g.locations[0].exits) ...
#ifndef TARNWAY_ZONES_WORLD_GRAPH_H_
#define TARNWAY_ZONES_WORLD_GRAPH_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "zones/zone.h"

namespace tarnway::zones {

struct MapExit {
  uint8_t direction = 0;  // attr::kNorth ... attr::kDown
  size_t to = 0;          // index into WorldGraph::locations
  bool door = false;      // a door stands in this exit
  bool barrier = false;   // a barrier guards this exit
};

struct MapLocation {
  std::string zone;            // the zone's key (its reference)
  std::string zone_name;       // the zone's display name
  std::string ref;             // the location's reference in its zone
  std::string name;            // what players see as the location's name
  bool start = false;          // players may enter the world here
  std::vector<MapExit> exits;  // in direction order
};

struct WorldGraph {
  // In the table's order: by zone key, then by reference.
  std::vector<MapLocation> locations;
};

// Reads every location of the table under its own location lock. An exit
// whose destination is no location of the table is left out. Thread-safe
// once loading is done.
WorldGraph BuildWorldGraph(const ZoneTable& zones);

}  // namespace tarnway::zones

#endif  // TARNWAY_ZONES_WORLD_GRAPH_H_
