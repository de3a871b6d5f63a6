// GO <direction>: the long way of typing a direction word. The move runs as
// that word itself, so vetoes written for NORTH meet GO NORTH too.
#include "attr/direction.h"
#include "cmd/handler.h"
#include "cmd/state.h"

namespace tarnway::cmd {

void Go(State& s) {
  if (s.words.empty()) {
    s.msg.Actor->SendInfo(
        "Go which way? Name a direction: GO NORTH, or just N.");
    return;
  }
  if (!attr::NormalizeDirection(s.words.front())) {
    s.msg.Actor->SendBad("You wanted to go which way!?");
    return;
  }
  // A later pass of this command (for more locks) dispatches the direction
  // word straight to Move.
  s.cmd = s.words.front();
  s.words.erase(s.words.begin());
  if (!s.input.empty()) s.input.erase(s.input.begin());
  Move(s);
}

}  // namespace tarnway::cmd
