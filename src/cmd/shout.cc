// SHOUT: heard word for word here and one move away, and as shouting two
// moves away.
#include "attr/name.h"
#include "cmd/handler.h"
#include "cmd/speech.h"
#include "cmd/state.h"
#include "text/list.h"

namespace tarnway::cmd {

void Shout(State& s) {
  if (!s.where) return;
  if (s.words.empty()) {
    s.msg.Actor->SendInfo("You go to shout something...");
    return;
  }
  Rings rings;
  if (!HoldNearby(s, 2, rings)) return;

  std::string message = JoinWords(s.input);
  s.msg.Actor->SendGood("You shout: ", message);
  s.msg.Observer->SendInfo(
      text::TitleFirst(attr::FindName(*s.actor).TheName("Someone")),
      " shouts: ", message);
  TellRing(s, rings, 1, "You hear someone shout: " + message);
  TellRing(s, rings, 2, "You hear shouting nearby.");
  s.ok = true;
}

}  // namespace tarnway::cmd
