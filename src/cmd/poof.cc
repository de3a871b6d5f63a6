// $POOF: a player entering the game appears in a cloud of smoke and looks
// around. Run by the front end as a scripted command.
#include "attr/name.h"
#include "cmd/handler.h"
#include "cmd/state.h"

namespace tarnway::cmd {

void Poof(State& s) {
  s.msg.Observer->SendGood("There is a cloud of smoke from which ",
                           attr::FindName(*s.actor).Text("Someone"),
                           " emerges coughing and spluttering.");
  s.scriptActor("LOOK");
}

}  // namespace tarnway::cmd
