// The steps Load is made of, one file each: reading one zone file, the seven
// passes that assemble a zone, the links between zones, detagging, the other
// sides of doors and the empty world. Start-up thread only; each step logs
// its own problems and leaves the offending item out. Events started while
// loading may already run and take locks, so the steps take location locks
// through attr::LocationLocks like everywhere else.
#ifndef TARNWAY_ZONES_INTERNAL_STEPS_H_
#define TARNWAY_ZONES_INTERNAL_STEPS_H_

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_set>

#include "has/thing.h"
#include "zones/zone.h"

namespace tarnway::zones::internal {

// Reads and assembles one zone file. `registered` is the number of zones in
// the table so far (it names a zone without header). A zone that yields no
// location comes back with an empty location table.
Zone LoadZoneFile(const std::filesystem::path& file, size_t registered);

// The seven passes: templates into templates (INVENTORY, LOCATION), every
// location an Inventory, exits, copies into locations (INVENTORY, LOCATION),
// and freeing the templates. Leaves the store empty.
void AssembleZone(Zone& zone);

// ZONELINKS: exits from locations of one zone to locations of another.
void LinkZones(ZoneTable& zones);
// Empties the record of every location.
void DetagLocations(ZoneTable& zones);
// Makes the other side of every door standing in a location.
void MakeOtherSides(ZoneTable& zones);

// The empty world: one location, The Void, with a Start.
Zone CreateVoid(size_t registered);

// True when `inner` is `outer` or sits, at any depth and in play or not,
// inside `outer`'s inventory. Unlike IsParent it does not rely on Locate,
// which names only the last inventory a Thing was added to: while zones are
// assembled a template may sit in several templates at once.
bool Holds(const has::Thing& outer, const has::Thing& inner);

// The most Things one copy of a template may make, and the deepest nesting
// it may have. Templates can sit in several templates at once, so a few
// lines of a zone file can describe a copy of millions of Things, or a
// chain of containers too deep to copy or free.
inline constexpr uint64_t kMaxCopyThings = 10000;
inline constexpr uint64_t kMaxCopyDepth = 100;

// The templates of the zone whose copy would pass kMaxCopyThings or
// kMaxCopyDepth. Each template is measured once, without recursion.
std::unordered_set<const has::Thing*> Oversized(const Zone& zone);

// "Unknown" and "ZONE_<n>": the name and reference of a zone without header.
inline constexpr const char* kUnknownZoneName = "Unknown";
std::string DefaultZoneRef(size_t registered);

}  // namespace tarnway::zones::internal

#endif  // TARNWAY_ZONES_INTERNAL_STEPS_H_
