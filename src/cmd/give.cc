// GIVE: hands Things the actor carries to a player or creature here. The
// last phrase names who receives them, the phrases before it the items:
// GIVE APPLE TO ANN ("to" is a stop word). The receiver may refuse through
// a veto of GIVE, an item through its vetoes of PUT or GIVE.
#include <string>
#include <vector>

#include "attr/body.h"
#include "attr/inventory.h"
#include "attr/player.h"
#include "cmd/carry.h"
#include "cmd/handler.h"
#include "cmd/matcher.h"
#include "cmd/speech.h"
#include "cmd/state.h"
#include "text/list.h"

namespace tarnway::cmd {

namespace {

// The one player or creature the last phrase names, or none after telling
// the actor why not; `items` gets the phrases before it.
has::ThingPtr findReceiver(State& s, std::vector<std::string>& items) {
  message::Buffer& out = *s.msg.Actor;
  auto [results, rest] = Match(s.words, EverythingHere(s));
  items = std::move(rest);
  const Result& first = results.front();
  if (!first.Unknown.empty()) {
    out.SendBad("You see no '", first.Unknown, "' here to give things to.");
    return nullptr;
  }
  if (!first.NotEnough.empty()) {
    out.SendBad("You don't see that many '", first.NotEnough,
                "' here to give things to.");
    return nullptr;
  }
  if (results.size() > 1) {
    out.SendBad("You can only give things to one at a time.");
    return nullptr;
  }
  const has::Thing& to = *first;
  std::string name = TheNameOf(to, "something");
  if (first.Thing == s.actor) {
    out.SendInfo("You already have everything you carry.");
    return nullptr;
  }
  const bool someone =
      attr::FindPlayer(to).Found() || attr::FindBody(to).Found();
  if (!someone) {
    out.SendBad("You can only give things to someone. PUT puts things into ",
                name, ".");
    return nullptr;
  }
  if (!attr::FindInventory(to).Found()) {
    out.SendBad(text::TitleFirst(name), " has no way to carry anything.");
    return nullptr;
  }
  if (items.empty()) {
    out.SendBad("What did you want to give to ", name, "?");
    return nullptr;
  }
  if (has::VetoPtr veto = FirstVeto(*s.actor, {&to}, {"GIVE"})) {
    out.SendBad(veto->Message());
    return nullptr;
  }
  return first.Thing;
}

// Gives one matched item, or says why not; true when it was given.
bool giveOne(State& s, const Result& r, const has::ThingPtr& to) {
  message::Buffer& out = *s.msg.Actor;
  std::string them = TheNameOf(*to, "someone");
  if (SendUnmatched(out, r, Among::kCarried, "' to give to " + them + "."))
    return false;
  const has::Thing& item = *r;
  if (has::VetoPtr veto = FirstVeto(*s.actor, {&item}, {"PUT", "GIVE"})) {
    out.SendBad(veto->Message());
    return false;
  }
  if (!LetGo(s, item)) return false;
  attr::FindInventory(*s.actor).Move(item, attr::FindInventory(*to));
  std::string what = NameOf(item, "something");
  out.SendGood("You give ", TheNameOf(item, "something"), " to ", them, ".");
  s.msg.Participant->SendInfo(text::TitleFirst(TheNameOf(*s.actor, "Someone")),
                              " gives you ", what, ".");
  s.msg.Observer->SendInfo("You see ", TheNameOf(*s.actor, "someone"), " give ",
                           what, " to ", NameOf(*to, "someone"), ".");
  return true;
}

}  // namespace

void Give(State& s) {
  if (!s.where) return;
  if (s.words.empty()) {
    s.msg.Actor->SendInfo("You go to give something to someone...");
    return;
  }
  if (attr::FindInventory(*s.actor).Empty()) {
    s.msg.Actor->SendBad("You don't have anything to give.");
    return;
  }
  std::vector<std::string> items;
  has::ThingPtr to = findReceiver(s, items);
  if (!to) return;
  s.participant = to;
  has::Inventory& carried = attr::FindInventory(*s.actor);
  std::vector<Result> results = AllAlone(items)
                                    ? EveryOne(carried.Contents())
                                    : MatchAll(items, carried.Contents());
  for (const Result& r : results) giveOne(s, r, to);
  s.ok = true;
}

}  // namespace tarnway::cmd
