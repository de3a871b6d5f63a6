// The commands with which a player takes stock of itself: LOOK ME (and
// LOOK SELF), EQUIPMENT and SCORE. They read only the actor, under the lock
// of its location; owned by the command's thread.
#ifndef TARNWAY_CMD_SELF_H_
#define TARNWAY_CMD_SELF_H_

namespace tarnway::cmd {

class State;

// LOOK ME: the actor's own descriptions and what it wears, wields and
// holds.
void LookSelf(State& s);

}  // namespace tarnway::cmd

#endif  // TARNWAY_CMD_SELF_H_
