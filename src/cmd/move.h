// What moving shares with FLEE: the veto of a way out. Owned by the
// command's thread.
#ifndef TARNWAY_CMD_MOVE_H_
#define TARNWAY_CMD_MOVE_H_

#include <string_view>

#include "has/vetoes.h"

namespace tarnway::cmd {

class State;

// The first veto of going by the direction word: by anything here, in
// inventory order, then by the location (doors and barriers among them).
// Requires the lock of the actor's location, which has a Thing.
has::VetoPtr MoveVeto(const State& s, std::string_view word);

}  // namespace tarnway::cmd

#endif  // TARNWAY_CMD_MOVE_H_
