// INVENTORY, INV: what the actor carries, and how its body uses each item.
// Any words are ignored.
#include "attr/inventory.h"

#include "attr/body.h"
#include "attr/gender.h"
#include "attr/name.h"
#include "cmd/handler.h"
#include "cmd/state.h"

namespace tarnway::cmd {

void Inventory(State& s) {
  has::ThingList carried = attr::FindInventory(*s.actor).Contents();
  if (carried.empty()) {
    s.msg.Actor->SendInfo("You are not carrying anything.");
    return;
  }
  message::Buffer& out = *s.msg.Actor;
  const has::Body& body = attr::FindBody(*s.actor);
  out.Send("You currently have:");
  for (const has::ThingPtr& t : carried) {
    out.Send("  ", attr::FindName(*t).Text("something"));
    if (body.Using(*t))
      out.Append(" - ", message::kGreen, body.Usage(*t), message::kReset);
  }
  s.msg.Observer->SendInfo("You see ", attr::FindName(*s.actor).Text("Someone"),
                           " check over ",
                           attr::PronounsOf(*s.actor).possessive, " gear.");
  s.ok = true;
}

}  // namespace tarnway::cmd
