// The body a killed creature leaves where it fell: a corpse holding what
// the creature carried, cleared away after the creature's Combat CORPSE
// time by the ordinary clean-up, while the creature itself goes home to
// wait for its Reset (or, without one, leaves the world). Owned by the
// command's thread.
#ifndef TARNWAY_CMD_CORPSE_H_
#define TARNWAY_CMD_CORPSE_H_

#include "has/health.h"
#include "has/thing_ptr.h"

namespace tarnway::cmd {

class State;

// Tells the actor and the room that the creature is dead, lays out its
// corpse in the actor's location with everything the creature carried,
// makes the creature whole and disposes of it. Requires the locks of the
// location and of the creature's origin (ReadyToStrike).
void LeaveCorpse(State& s, const has::ThingPtr& creature, has::Health& health);

}  // namespace tarnway::cmd

#endif  // TARNWAY_CMD_CORPSE_H_
