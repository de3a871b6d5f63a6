// GET: picks up Things lying in the actor's location, one answer per phrase
// in the order typed. Items inside containers are not within reach (TAKE).
#include "attr/inventory.h"
#include "attr/narrative.h"
#include "attr/player.h"
#include "cmd/carry.h"
#include "cmd/handler.h"
#include "cmd/matcher.h"
#include "cmd/state.h"
#include "text/list.h"

namespace tarnway::cmd {

namespace {

// Picks up one matched Thing, or says why not.
void getOne(State& s, const Result& r, has::Inventory& carried) {
  message::Buffer& out = *s.msg.Actor;
  if (SendUnmatched(out, r, Among::kAround, "' to get.")) return;
  const has::Thing& item = *r;
  if (r.Thing == s.actor) {
    out.SendInfo("Trying to pick yourself up by your bootlaces?");
    return;
  }
  if (has::VetoPtr veto = FirstVeto(
          *s.actor, {&item, s.where->Parent(), s.actor.get()}, {s.cmd})) {
    out.SendBad(veto->Message());
    return;
  }
  if (attr::FindPlayer(item).Found()) {
    out.SendBad(text::TitleFirst(TheNameOf(item, "someone")),
                " does not want to be picked up!");
    return;
  }
  if (attr::FindNarrative(item).Found()) {
    out.SendBad("For some reason you cannot get ", TheNameOf(item, "something"),
                ".");
    return;
  }
  has::ThingPtr taken = PickUp(r.Thing, *s.where, carried);
  out.SendGood("You get ", TheNameOf(*taken, "something"), ".");
  s.msg.Observer->SendInfo("You see ", TheNameOf(*s.actor, "Someone"), " get ",
                           NameOf(*taken, "something"), ".");
}

}  // namespace

void Get(State& s) {
  if (!s.where) return;
  if (s.words.empty()) {
    s.msg.Actor->SendInfo("You go to get... something?");
    return;
  }
  has::Inventory& carried = attr::FindInventory(*s.actor);
  if (!carried.Found()) {
    s.msg.Actor->SendBad("You can't carry anything!");
    return;
  }
  for (const Result& r : MatchAll(s.words, s.where->Everything()))
    getOne(s, r, carried);
  s.ok = true;
}

}  // namespace tarnway::cmd
