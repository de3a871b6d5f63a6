// SAY and the quote mark: the actor speaks to everybody here; players one
// move away hear that someone is talking.
#include "attr/name.h"
#include "cmd/gmcp.h"
#include "cmd/handler.h"
#include "cmd/speech.h"
#include "cmd/state.h"
#include "text/list.h"

namespace tarnway::cmd {

void Say(State& s) {
  if (!s.where) return;
  if (s.words.empty()) {
    s.msg.Actor->SendInfo("What did you want to say?");
    return;
  }
  Rings rings;
  if (!HoldNearby(s, 1, rings)) return;

  std::string message = JoinWords(s.input);
  bool heard = false;
  for (const has::ThingPtr& p : s.where->Players()) heard |= p != s.actor;
  if (heard) {
    const std::string who =
        text::TitleFirst(attr::FindName(*s.actor).TheName("Someone"));
    s.msg.Actor->SendGood("You say: ", message);
    s.msg.Observer->SendInfo(who, " says: ", message);
    for (const has::ThingPtr& p : s.where->Players()) {
      GmcpChannelText(
          *p, "say", who,
          p == s.actor ? "You say: " + message : who + " says: " + message);
    }
  } else {
    s.msg.Actor->SendInfo("Talking to yourself again?");
  }
  TellRing(s, rings, 1, "You hear talking nearby.");
  s.ok = true;
}

}  // namespace tarnway::cmd
