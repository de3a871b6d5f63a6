// Zone loading: Load reads every zones/*.wrj file under the data directory,
// turns records into Things, links them into one world (containers,
// locations, exits, links between zones, both sides of doors) and keeps the
// table of loaded zones for the rest of the run. Load runs once, on the
// start-up thread, before any connection is served; Zones() is read-only
// afterwards and may then be read from any thread.
//
//   attr::RegisterMarshalers();
//   config::Load();
//   zones::Load();
#ifndef TARNWAY_ZONES_ZONES_H_
#define TARNWAY_ZONES_ZONES_H_

#include "has/thing.h"
#include "zones/zone.h"

namespace tarnway::zones {

// Loads, links and checks all zones; builds The Void when no zone yields a
// location. Every problem is logged and the offending item left out; never
// fails. The attribute keywords must be registered first. Start-up thread
// only.
void Load();

// True when t is p or encloses p, or when a Thing directly in t's inventory
// is p or encloses p. What encloses p is found by following p upward through
// the inventories its Locate names. Requires the lock of the outermost
// inventory concerned, or that nothing else can reach the Things.
bool IsParent(const has::Thing& p, const has::Thing& t);

// The loaded zones, by key. Filled by Load; unchanged afterwards.
const ZoneTable& Zones();

// For tests: frees every loaded location (and so everything in it) and
// empties the table, so that Load can run again. Nothing else may be using
// the world.
void ResetForTest();

}  // namespace tarnway::zones

#endif  // TARNWAY_ZONES_ZONES_H_
