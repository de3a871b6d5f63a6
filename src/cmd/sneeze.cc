// SNEEZE: loud here and one move away, fainter two moves away. Any words
// are ignored.
#include "attr/name.h"
#include "cmd/handler.h"
#include "cmd/speech.h"
#include "cmd/state.h"

namespace tarnway::cmd {

void Sneeze(State& s) {
  if (!s.where) return;
  Rings rings;
  if (!HoldNearby(s, 2, rings)) return;

  s.msg.Actor->SendGood("You sneeze. Aaahhhccchhhooo!");
  s.msg.Observer->SendInfo("You see ", attr::FindName(*s.actor).Text("Someone"),
                           " sneeze.");
  TellRing(s, rings, 1, "You hear a loud sneeze.");
  TellRing(s, rings, 2, "You hear a sneeze.");
  s.ok = true;
}

}  // namespace tarnway::cmd
