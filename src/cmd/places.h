// Places: which zone each location belongs to and what it is called there,
// from the loaded zone table turned around (location -> place). The zones
// are only read after loading; tests load them anew, so a miss or a stale
// entry makes the table again. Thread-safe (one mutex, taken under any
// location locks and holding no other).
#ifndef TARNWAY_CMD_PLACES_H_
#define TARNWAY_CMD_PLACES_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "has/thing.h"
#include "has/thing_ptr.h"

namespace tarnway::cmd {

struct Place {
  std::weak_ptr<has::Thing> thing;  // to tell a freed location's address
  std::string zone;                 // the zone's display name
  std::string zone_ref;             // the zone's reference (VILLAGE)
  std::string ref;                  // the location's reference in its zone
  uint32_t number = 0;              // RoomNumber (gmcp.h)

  // Whether this is a place of a zone at all.
  bool Found() const { return !ref.empty(); }
};

// The place of the location; an empty Place for one of no zone.
Place PlaceOf(const has::Thing& location);

// The location `ref` of the zone `zone_ref` (references as written, upper
// case), or null when either is not loaded.
has::ThingPtr LocationAt(std::string_view zone_ref, std::string_view ref);

// Whether the location is The Void, the one place of a world whose zones
// all failed to load: nowhere to come back to.
bool IsTheVoid(const has::Thing& location);

// The number of a location, the same in every run while its zone's
// reference and its own stay the same: FNV-1a of "ZONE:LOCATION", positive
// and non-zero.
uint32_t PlaceNumber(std::string_view zone_ref, std::string_view ref);

}  // namespace tarnway::cmd

#endif  // TARNWAY_CMD_PLACES_H_
