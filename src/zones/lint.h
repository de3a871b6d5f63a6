// Lint: the checks of a loaded world that no single record shows, run by
// `tarnway --check` after loading. Each finding is one log line: a warning
// (counted, failing the check) or a note (a shape some worlds mean to have).
// Start-up thread only, after Load.
//
//   zones::Load();
//   zones::Lint(zones::Zones());
#ifndef TARNWAY_ZONES_LINT_H_
#define TARNWAY_ZONES_LINT_H_

#include "zones/zone.h"

namespace tarnway::zones {

// Warns of every location that no start location leads to, through exits
// of any zone ("Location ZONE:REF (name) cannot be reached from any start
// location"); of a world with no start location at all; and of every Thing
// that resets into a container that can be gone for good: one without a
// reset of its own that is out of play, or that players can take away or
// junk (anything but scenery). Notes every exit whose far side has no exit
// back ("Note: one-way exit ..."). Takes each location's lock in turn.
void Lint(const ZoneTable& zones);

}  // namespace tarnway::zones

#endif  // TARNWAY_ZONES_LINT_H_
