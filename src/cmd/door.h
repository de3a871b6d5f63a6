// What OPEN and CLOSE share: one door in the actor's location switched to
// the wanted state and the change told on both of its sides, or the refusal
// of the first thing in the way. A door's own timed return runs the same
// command with the door as the actor. Requires the locks of the command's
// current pass; owned by the command's thread.
#ifndef TARNWAY_CMD_DOOR_H_
#define TARNWAY_CMD_DOOR_H_

namespace tarnway::cmd {

class State;

// Opens (open true) or closes the door s.words name. Asks for the lock of
// the location behind the door, and returns at once when it had to.
void WorkDoor(State& s, bool open);

}  // namespace tarnway::cmd

#endif  // TARNWAY_CMD_DOOR_H_
