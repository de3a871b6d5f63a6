// REMOVE: the actor stops using items it carries (held, worn or wielded);
// the items stay in its inventory. DROP and PUT run it, naming the item by
// its UID, before they move an item in use.
#include <string>

#include "attr/body.h"
#include "attr/inventory.h"
#include "cmd/carry.h"
#include "cmd/handler.h"
#include "cmd/matcher.h"
#include "cmd/state.h"
#include "text/list.h"

namespace tarnway::cmd {

namespace {

// Stops using one item the actor carries, or says why not.
void removeOne(State& s, const has::Thing& item) {
  message::Buffer& out = *s.msg.Actor;
  std::string the_item = TheNameOf(item, "Something");
  has::Body& body = attr::FindBody(*s.actor);
  if (!body.Using(item)) {
    out.SendBad("You are not currently using ", the_item, ".");
    return;
  }
  if (has::VetoPtr veto =
          FirstVeto(*s.actor, {&item, s.actor.get()}, {s.cmd})) {
    out.SendBad(veto->Message());
    return;
  }
  std::string usage = body.Usage(item);
  body.Remove(item);
  out.SendGood("You stop ", usage, " ", the_item, ".");
  s.msg.Observer->SendInfo(text::TitleFirst(TheNameOf(*s.actor, "Someone")),
                           " stops ", usage, " ", NameOf(item, "something"),
                           ".");
}

}  // namespace

void Remove(State& s) {
  if (s.words.empty()) {
    s.msg.Actor->SendInfo("You go to remove... something?");
    return;
  }
  has::Inventory& carried = attr::FindInventory(*s.actor);
  if (carried.Empty()) {
    s.msg.Actor->SendBad("You don't have anything to remove.");
    return;
  }
  if (AllAlone(s.words)) {
    // REMOVE ALL: whatever is in use, and nothing else.
    const has::Body& body = attr::FindBody(*s.actor);
    has::ThingList used;
    for (const has::ThingPtr& t : carried.Contents())
      if (body.Using(*t)) used.push_back(t);
    if (used.empty()) {
      s.msg.Actor->SendInfo("You are not using anything.");
      return;
    }
    for (const has::ThingPtr& t : used) removeOne(s, *t);
    s.ok = true;
    return;
  }
  for (const Result& r : MatchAll(s.words, carried.Contents())) {
    if (!SendUnmatched(*s.msg.Actor, r, Among::kCarried, "' to remove."))
      removeOne(s, *r);
  }
  s.ok = true;
}

}  // namespace tarnway::cmd
