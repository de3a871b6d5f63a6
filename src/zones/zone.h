// A zone as loading builds it: its reference and name, its locations (the
// world's unique Things) and, while it is assembled, the templates that
// copies are made from. Each Thing keeps the record it was made from until
// the linking passes are done; afterwards every record is empty and the
// store is gone. Plain data: owned by the zones table, not synchronised.
#ifndef TARNWAY_ZONES_ZONE_H_
#define TARNWAY_ZONES_ZONE_H_

#include <map>
#include <optional>
#include <string>

#include "has/thing.h"
#include "recordjar/recordjar.h"

namespace tarnway::zones {

// A Thing together with the record it was made from.
struct TaggedThing {
  has::ThingPtr thing;
  recordjar::Record record;
};

struct Zone {
  std::string ref;   // the zone reference, used by ZONELINKS
  std::string name;  // the display name
  // Location reference -> location.
  std::map<std::string, TaggedThing> locations;
  // Template reference -> template; empty once the zone is assembled.
  std::map<std::string, TaggedThing> store;
  // The header's PvP: whether players may fight players where a location
  // does not say; none when the header does not say either.
  std::optional<bool> pvp;
};

// Zone key -> zone; only zones with at least one location.
using ZoneTable = std::map<std::string, Zone>;

}  // namespace tarnway::zones

#endif  // TARNWAY_ZONES_ZONE_H_
