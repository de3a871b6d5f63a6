// $POOF: a player entering the game appears in a cloud of smoke, looks
// around and is told where help is. Run by the front end as a scripted
// command.
#include "attr/fights.h"
#include "attr/name.h"
#include "cmd/handler.h"
#include "cmd/state.h"

namespace tarnway::cmd {

void Poof(State& s) {
  // A fight the character was in when it last left the world is over.
  attr::EndFights(*s.actor);
  s.msg.Observer->SendGood("There is a cloud of smoke from which ",
                           attr::FindName(*s.actor).Text("Someone"),
                           " emerges coughing and spluttering.");
  s.scriptActor("LOOK");
  const bool looked = s.ok;
  // Said on every arrival: it costs one line, and a newcomer needs it most
  // when first set down somewhere.
  s.msg.Actor->SendInfo("Type HELP for help, or HELP START if you are new.");
  s.ok = looked;
}

}  // namespace tarnway::cmd
