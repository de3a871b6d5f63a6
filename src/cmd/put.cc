// PUT: puts Things the actor carries into one container, carried or lying
// here. The last phrase names the container, the phrases before it the
// items: PUT BALL APPLE BAG.
#include <string>
#include <vector>

#include "attr/body.h"
#include "attr/cleanup.h"
#include "attr/inventory.h"
#include "cmd/carry.h"
#include "cmd/handler.h"
#include "cmd/matcher.h"
#include "cmd/state.h"
#include "text/list.h"

namespace tarnway::cmd {

namespace {

// The container the last phrase names, and the words before it; no
// container after telling the actor why not.
struct Target {
  has::ThingPtr container;
  std::vector<std::string> items;
};

Target findContainer(State& s) {
  has::Inventory& carried = attr::FindInventory(*s.actor);
  auto [results, rest] = Match(s.words, carried.Contents(), EverythingHere(s));
  message::Buffer& out = *s.msg.Actor;
  const Result& first = results.front();
  if (!first.Unknown.empty()) {
    // A single phrase was meant as an item the actor lacks.
    if (rest.empty())
      out.SendBad("You have no '", first.Unknown, "' to put into anything.");
    else
      out.SendBad("You see no '", first.Unknown, "' to put things into.");
    return {};
  }
  if (!first.NotEnough.empty()) {
    if (rest.empty())
      out.SendBad("You don't have that many '", first.NotEnough,
                  "' to put into anything.");
    else
      out.SendBad("You don't see that many '", first.NotEnough,
                  "' to put things into.");
    return {};
  }
  if (results.size() > 1) {
    if (rest.empty())
      out.SendBad("You go to put things into... something?");
    else
      out.SendBad("You can only put things into one container at a time.");
    return {};
  }
  const has::Thing& container = *first;
  std::string name = NameOf(container, "something");
  bool holds = attr::FindInventory(container).Found();
  if (rest.empty()) {
    if (!holds)
      out.SendBad("What did you want to put ", name, " into?");
    else
      out.SendBad("Did you want to put something into ", name, "?");
    return {};
  }
  if (!holds) {
    out.SendBad(text::TitleFirst(name),
                " isn't something you can put things in.");
    return {};
  }
  if (has::VetoPtr veto = FirstVeto(*s.actor, {&container}, {"PUTIN"})) {
    out.SendBad(veto->Message());
    return {};
  }
  return {first.Thing, std::move(rest)};
}

// Puts one matched item into the container, or says why not; true when it
// went in.
bool putOne(State& s, const Result& r, const has::ThingPtr& container,
            const std::string& into) {
  message::Buffer& out = *s.msg.Actor;
  if (!r.Unknown.empty()) {
    out.SendBad("You have no '", r.Unknown, "' to put into ", into, ".");
    return false;
  }
  if (!r.NotEnough.empty()) {
    out.SendBad("You don't have that many '", r.NotEnough, "' to put into ",
                into, ".");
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
  const has::Body& body = attr::FindBody(*s.actor);
  if (body.Using(item)) {
    s.scriptAll("REMOVE", item.UID());
    if (body.Using(item)) return false;
  }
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
  Target found = findContainer(s);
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
