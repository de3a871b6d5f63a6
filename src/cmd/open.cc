// OPEN: opens a door here; both sides of it hear. A door's own timed return
// to its resting state runs OPEN with the door as the actor.
#include "cmd/door.h"
#include "cmd/handler.h"

namespace tarnway::cmd {

void Open(State& s) { WorkDoor(s, true); }

}  // namespace tarnway::cmd
