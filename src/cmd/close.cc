// CLOSE: closes a door here; both sides of it hear. A door's own timed
// return to its resting state runs CLOSE with the door as the actor.
#include "cmd/door.h"
#include "cmd/handler.h"

namespace tarnway::cmd {

void Close(State& s) { WorkDoor(s, false); }

}  // namespace tarnway::cmd
