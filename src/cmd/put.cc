// PUT: puts Things the actor carries into one container, carried or lying
// here. The last phrase names the container, the phrases before it the
// items: PUT BALL APPLE BAG.
#include <string>
#include <vector>

#include "attr/cleanup.h"
#include "attr/inventory.h"
#include "cmd/carry.h"
#include "cmd/handler.h"
#include "cmd/matcher.h"
#include "cmd/state.h"
#include "text/list.h"

namespace tarnway::cmd {

namespace {

// What the actor is told when the last phrase names no container to put
// things into. Alone, the phrase was meant as an item.
std::string noContainer(ContainerRefusal refusal, bool alone,
                        const Result& first) {
  switch (refusal) {
    case ContainerRefusal::kUnknown:
      return alone ? "You have no '" + first.Unknown + "' to put into anything."
                   : "You see no '" + first.Unknown + "' to put things into.";
    case ContainerRefusal::kNotEnough:
      return alone ? "You don't have that many '" + first.NotEnough +
                         "' to put into anything."
                   : "You don't see that many '" + first.NotEnough +
                         "' to put things into.";
    case ContainerRefusal::kSeveral:
      return alone ? "You go to put things into... something?"
                   : "You can only put things into one container at a time.";
    case ContainerRefusal::kNoItems:
      return "Did you want to put something into " +
             NameOf(*first, "something") + "?";
    case ContainerRefusal::kCannotHold:
      return alone ? "What did you want to put " + NameOf(*first, "something") +
                         " into?"
                   : text::TitleFirst(NameOf(*first, "something")) +
                         " isn't something you can put things in.";
  }
  return {};
}

// Puts one matched item into the container, or says why not; true when it
// went in.
bool putOne(State& s, const Result& r, const has::ThingPtr& container,
            const std::string& into) {
  message::Buffer& out = *s.msg.Actor;
  if (SendUnmatched(out, r, Among::kCarried, "' to put into " + into + ".")) {
    return false;
  }
  const has::Thing& item = *r;
  if (r.Thing == container) {
    std::string name = NameOf(item, "something");
    out.SendInfo("It might be interesting to put ", name,
                 " inside itself, but probably paradoxical as well.");
    s.msg.Observer->SendInfo(text::TitleFirst(TheNameOf(*s.actor, "someone")),
                             " seems to be trying to turn ", name,
                             " into a paradox.");
    return false;
  }
  if (has::VetoPtr veto = FirstVeto(*s.actor, {&item}, {"PUT"})) {
    out.SendBad(veto->Message());
    return false;
  }
  if (!LetGo(s, item)) return false;
  has::Inventory& inside = attr::FindInventory(*container);
  attr::FindInventory(*s.actor).Move(item, inside);
  // Something put away in a player's bag is not litter.
  if (!inside.Carried()) attr::FindCleanup(item).Schedule();
  out.SendGood("You put ", TheNameOf(item, "something"), " into ", into, ".");
  return true;
}

}  // namespace

void Put(State& s) {
  if (!s.where) return;
  if (s.words.empty()) {
    s.msg.Actor->SendInfo("You go to put something into something else...");
    return;
  }
  ContainerTarget found = FindContainer(s, "PUTIN", noContainer);
  if (!found.container) return;
  const has::ThingPtr& container = found.container;
  std::string into = TheNameOf(*container, "something");
  bool any = false;
  for (const Result& r :
       MatchAll(found.items, attr::FindInventory(*s.actor).Contents())) {
    if (putOne(s, r, container, into)) any = true;
  }
  if (any)
    s.msg.Observer->SendInfo("You see ", TheNameOf(*s.actor, "someone"),
                             " put something into ",
                             NameOf(*container, "something"), ".");
  s.ok = true;
}

}  // namespace tarnway::cmd
