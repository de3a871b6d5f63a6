// DROP: puts down Things the actor carries, one answer per phrase in the
// order typed; what is in use is first removed. A dropped item starts its
// clean-up and its actions.
#include <vector>

#include "attr/action.h"
#include "attr/cleanup.h"
#include "attr/inventory.h"
#include "cmd/carry.h"
#include "cmd/handler.h"
#include "cmd/matcher.h"
#include "cmd/state.h"
#include "text/list.h"

namespace tarnway::cmd {

namespace {

// Drops one matched Thing, or says why not.
void dropOne(State& s, const Result& r, has::Inventory& carried) {
  message::Buffer& out = *s.msg.Actor;
  if (SendUnmatched(out, r, Among::kCarried, "' to drop.")) return;
  const has::Thing& item = *r;
  if (!LetGo(s, item)) return;
  if (has::VetoPtr veto = FirstVeto(
          *s.actor, {&item, s.actor.get(), s.where->Parent()}, {s.cmd})) {
    out.SendBad(veto->Message());
    return;
  }
  carried.Move(item, *s.where);
  attr::FindCleanup(item).Schedule();
  attr::FindAction(item).Schedule();
  out.SendGood("You drop ", TheNameOf(item, "something"), ".");
  s.msg.Observer->SendInfo(text::TitleFirst(TheNameOf(*s.actor, "Someone")),
                           " drops ", NameOf(item, "something"), ".");
}

}  // namespace

void Drop(State& s) {
  if (!s.where) return;
  if (s.words.empty()) {
    s.msg.Actor->SendInfo("You go to drop... something?");
    return;
  }
  has::Inventory& carried = attr::FindInventory(*s.actor);
  if (carried.Empty()) {
    s.msg.Actor->SendBad("You don't have anything to drop.");
    return;
  }
  std::vector<Result> results = AllAlone(s.words)
                                    ? EveryOne(carried.Contents())
                                    : MatchAll(s.words, carried.Contents());
  for (const Result& r : results) dropOne(s, r, carried);
  s.ok = true;
}

}  // namespace tarnway::cmd
