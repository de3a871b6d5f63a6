// The world map behind `tarnway --map`: the world, or one zone, as a
// Graphviz DOT graph. One node per location (its name and reference; start
// locations drawn with a double border), one cluster per zone, one edge
// per exit labelled with its direction (a door dashed, a barrier red, both
// named in the label). Exits into another zone end at that zone's border;
// when one zone is drawn, they end at a small node naming the zone and the
// location outside its cluster.
//
//   tarnway --map | dot -Tsvg > world.svg
#ifndef TARNWAY_SERVER_MAP_H_
#define TARNWAY_SERVER_MAP_H_

#include <optional>
#include <string>

namespace tarnway::server {

// Loads the world as --check does (`path` read as TARNWAY_DIR would be;
// the log goes to standard error) and writes its DOT graph to standard
// output. Returns the exit status: 0 written, 1 when `zone` names no loaded
// zone (logged; nothing written). Opens no port. Start-up thread only.
int Map(const std::optional<std::string>& path,
        const std::optional<std::string>& zone);

}  // namespace tarnway::server

#endif  // TARNWAY_SERVER_MAP_H_
