// SHOUT: heard word for word here and one move away, and as shouting two
// moves away.
#include <set>

#include "attr/name.h"
#include "cmd/gmcp.h"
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
  const std::string who =
      text::TitleFirst(attr::FindName(*s.actor).TheName("Someone"));
  s.msg.Actor->SendGood("You shout: ", message);
  s.msg.Observer->SendInfo(who, " shouts: ", message);
  // The words reach the clients of those who hear them, here and one move
  // away (a ring may list a location twice).
  std::set<const has::Thing*> told;
  for (size_t ring = 0; ring < 2 && ring < rings.size(); ++ring) {
    for (const has::InventoryPtr& where : rings[ring]) {
      for (const has::ThingPtr& p : where->Players()) {
        if (!told.insert(p.get()).second) continue;
        GmcpChannelText(*p, "shout", who,
                        p == s.actor ? "You shout: " + message
                        : ring == 0  ? who + " shouts: " + message
                                     : "You hear someone shout: " + message);
      }
    }
  }
  TellRing(s, rings, 1, "You hear someone shout: " + message);
  TellRing(s, rings, 2, "You hear shouting nearby.");
  s.ok = true;
}

}  // namespace tarnway::cmd
