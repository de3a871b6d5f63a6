// LOOK ME, EQUIPMENT (EQ) and SCORE: the actor looks itself over, lists
// what it has in use, or sums itself up.
#include "cmd/self.h"

#include <string>

#include "attr/body.h"
#include "attr/description.h"
#include "attr/health.h"
#include "attr/inventory.h"
#include "attr/name.h"
#include "cmd/body_text.h"
#include "cmd/handler.h"
#include "cmd/state.h"
#include "text/list.h"

namespace tarnway::cmd {

namespace {

// The name opens a sentence or heading wherever this is used, so its first letter is raised, as is
// that of the fallback.
std::string titleName(const has::Thing& t) {
  return text::TitleFirst(attr::FindName(t).TheName("Someone"));
}

}  // namespace

void LookSelf(State& s) {
  message::Buffer& out = *s.msg.Actor;
  out.SendGood("You look yourself over.", message::kReset, "\n");
  bool described = false;
  for (const has::Describer* d : attr::FindAllDescription(*s.actor)) {
    out.Append(d->Describe());
    described = true;
  }
  // DescribeBody must stay on the left: it writes the body text as well as reporting whether there
  // was any, so testing described first would skip that text for an actor with a description.
  if (!DescribeBody(out, attr::FindBody(*s.actor), "You are") && !described)
    out.Append("You look much as you always do.");
  s.msg.Observer->SendInfo(titleName(*s.actor), " stops to take stock.");
  s.ok = true;
}

void Equipment(State& s) {
  const has::Body& body = attr::FindBody(*s.actor);
  message::Buffer& out = *s.msg.Actor;
  bool any = false;
  for (const has::ThingPtr& t : attr::FindInventory(*s.actor).Contents()) {
    if (!body.Using(*t)) continue;
    // The heading waits for the first item in use, so an actor carrying only unused things gets
    // just the message below.
    if (!any) out.Send("You are using:");
    any = true;
    out.Send("  ", attr::FindName(*t).Text("something"), " - ", message::kGreen,
             body.Usage(*t), message::kReset);
  }
  if (!any) {
    out.SendInfo("You are not using anything.");
    // Leaves s.ok unset, unlike LookSelf and Score, which set it even when there is little to
    // tell.
    return;
  }
  s.ok = true;
}

void Score(State& s) {
  message::Buffer& out = *s.msg.Actor;
  out.Send("\x1b[36m", titleName(*s.actor), message::kReset);
  has::Health& health = attr::FindHealth(*s.actor);
  // An actor without Health simply gets no such line; the rest of the score still follows.
  if (health.Found()) {
    auto [now, most] = health.State();
    out.Send("Health: ", std::to_string(now), " of ", std::to_string(most),
             ".");
  }
  out.Send("");
  if (!DescribeBody(out, attr::FindBody(*s.actor), "You are"))
    out.Append("You have nothing in use.");
  // Counts the top level only: a bag holding three things adds one. Items in use count too, while
  // those waiting out of play, kept under Disabled(), do not.
  size_t carried = attr::FindInventory(*s.actor).Contents().size();
  if (carried == 0) {
    out.Send("You are carrying nothing.");
  } else {
    out.Send("You are carrying ", std::to_string(carried),
             carried == 1 ? " thing." : " things.");
  }
  s.ok = true;
}

}  // namespace tarnway::cmd
