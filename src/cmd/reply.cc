// REPLY and R: the actor answers the last player who told it something,
// wherever that player is now, as a TELL that nobody else hears.
#include "attr/name.h"
#include "cmd/handler.h"
#include "cmd/player_links.h"
#include "cmd/speech.h"
#include "cmd/state.h"
#include "stats/player_list.h"
#include "text/list.h"

namespace tarnway::cmd {

void Reply(State& s) {
  has::ThingPtr teller = LastTellers().Get(*s.actor);
  if (!teller) {
    s.msg.Actor->SendInfo("Nobody has told you anything to reply to.");
    return;
  }
  std::string name = attr::FindName(*teller).TheName("someone");
  if (!stats::Players().Find(*teller)) {
    s.msg.Actor->SendBad(text::TitleFirst(name), " is no longer in the game.");
    return;
  }
  if (s.input.empty()) {
    s.msg.Actor->SendInfo("What did you want to reply to ", name, "?");
    return;
  }
  TellAfar(s, teller, JoinWords(s.input));
}

}  // namespace tarnway::cmd
