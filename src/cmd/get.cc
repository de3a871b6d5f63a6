// GET: picks up Things lying in the actor's location, one answer per phrase
// in the order typed. Items inside containers are not within reach (TAKE).
#include <vector>

#include "attr/body.h"
#include "attr/inventory.h"
#include "attr/narrative.h"
#include "attr/player.h"
#include "cmd/carry.h"
#include "cmd/handler.h"
#include "cmd/matcher.h"
#include "cmd/speech.h"
#include "cmd/state.h"
#include "text/list.h"
#include "text/strings.h"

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

// GET ... FROM ... (or OUT OF ...): the last phrase names a container.
bool namesAContainer(const State& s) {
  if (s.words.size() < 2) return false;
  for (size_t i = 1; i < s.input.size(); ++i) {
    std::string w = text::ToUpper(s.input[i]);
    if (w == "FROM" || w == "OUT") return true;
  }
  return false;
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
  if (namesAContainer(s)) {
    // GET APPLE FROM BARROW is TAKE APPLE BARROW, with TAKE's answers.
    s.scriptAll("TAKE", JoinWords(s.words));
    return;
  }
  std::vector<Result> results;
  if (AllAlone(s.words)) {
    // Everything that could be picked up; people, creatures and fixtures
    // are passed over rather than each refused.
    has::ThingList things;
    for (const has::ThingPtr& t : s.where->Contents())
      if (!attr::FindNarrative(*t).Found() && !attr::FindBody(*t).Found())
        things.push_back(t);
    if (things.empty()) {
      s.msg.Actor->SendInfo("You see nothing here to get.");
      return;
    }
    results = EveryOne(things);
  } else {
    results = MatchAll(s.words, s.where->Everything());
  }
  for (const Result& r : results) getOne(s, r, carried);
  s.ok = true;
}

}  // namespace tarnway::cmd
