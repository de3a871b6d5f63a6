// $SHIMMER: a player put back into the world after a reboot (or coming back
// with a resume token) is told the world changed around it and looks
// around; nobody else is told, since everyone arrives at once. Run by the
// front end as a scripted command.
#include "attr/fights.h"
#include "cmd/cmd.h"
#include "cmd/handler.h"
#include "cmd/state.h"

namespace tarnway::cmd {

void Shimmer(State& s) {
  // A fight does not carry over into the new world.
  attr::EndFights(*s.actor);
  s.msg.Actor->Send(kShimmerText);
  s.scriptActor("LOOK");
}

}  // namespace tarnway::cmd
