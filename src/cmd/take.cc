// TAKE: takes Things out of one container, carried or lying here. The last
// phrase names the container, the phrases before it the items: TAKE BALL
// BAG.
#include <string>
#include <vector>

#include "attr/body.h"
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

// What the actor is told when the last phrase names no container to take
// things out of.
std::string noContainer(ContainerRefusal refusal, bool alone,
                        const Result& first) {
  switch (refusal) {
    case ContainerRefusal::kUnknown:
      return alone
                 ? "What did you want to take '" + first.Unknown + "' out of?"
                 : "You see no '" + first.Unknown + "' to take things out of.";
    case ContainerRefusal::kNotEnough:
      return alone
                 ? "What did you want to take '" + first.NotEnough + "' out of?"
                 : "You don't see that many '" + first.NotEnough +
                       "' to take things out of.";
    case ContainerRefusal::kSeveral:
      return alone ? "You go to take things out of... something?"
                   : "You can only take things from one container at a time.";
    case ContainerRefusal::kNoItems:
      return "Did you want to take something from " +
             TheNameOf(*first, "something") + "?";
    case ContainerRefusal::kCannotHold:
      return "You cannot take anything from " + TheNameOf(*first, "something") +
             ".";
  }
  return {};
}

// One run of TAKE: the container, and whether the others have already been
// told of rummaging or trouble (each is told at most once per command).
struct Taking {
  State& s;
  const has::ThingPtr& container;
  std::string from;  // the container's definite name
  bool rummage = false;
  bool trouble = false;

  // Takes one matched item out, or says why not; true when it came out.
  bool takeOne(const Result& r);
};

bool Taking::takeOne(const Result& r) {
  message::Buffer& out = *s.msg.Actor;
  std::string name = NameOf(*container, "something");
  if (!r.Unknown.empty()) {
    out.SendBad(text::TitleFirst(from), " does not seem to contain '",
                r.Unknown, "'.");
    if (!rummage) {
      s.msg.Observer->SendInfo("You see ", TheNameOf(*s.actor, "someone"),
                               " rummage around in ", name, ".");
      rummage = true;
    }
    return false;
  }
  if (!r.NotEnough.empty()) {
    out.SendBad("There are not that many '", r.NotEnough, "' to take from ",
                from, ".");
    return false;
  }
  const has::Thing& item = *r;
  has::Inventory& carried = attr::FindInventory(*s.actor);
  if (!carried.Found()) {
    out.SendBad("You have nowhere to put ", TheNameOf(item, "something"),
                " if you remove it from ", from, ".");
    return false;
  }
  if (has::VetoPtr veto = FirstVeto(*s.actor, {&item}, {"TAKE"})) {
    out.SendBad(veto->Message());
    return false;
  }
  if (attr::FindNarrative(item).Found()) {
    out.SendBad("For some reason you cannot take ",
                TheNameOf(item, "something"), " from ", from, ".");
    if (!trouble) {
      s.msg.Observer->SendInfo("You see ", TheNameOf(*s.actor, "someone"),
                               " having trouble removing something from ", name,
                               ".");
      trouble = true;
    }
    return false;
  }
  // A creature's or another player's body lets go of what is taken from
  // it: a body only ever uses what its own Thing carries.
  if (container != s.actor) attr::FindBody(*container).Remove(item);
  has::ThingPtr taken =
      PickUp(r.Thing, attr::FindInventory(*container), carried);
  out.SendGood("You take ", TheNameOf(*taken, "something"), " out of ", from,
               ".");
  return true;
}

}  // namespace

void Take(State& s) {
  if (!s.where) return;
  if (s.words.empty()) {
    s.msg.Actor->SendInfo("You go to take something out of something else...");
    return;
  }
  ContainerTarget found = FindContainer(s, "TAKEOUT", noContainer);
  if (!found.container) return;
  if (found.container != s.actor &&
      attr::FindPlayer(*found.container).Found()) {
    // What a player carries, wields, wears or holds is theirs: no one else
    // takes it, as a creature's vetoes keep its own things.
    s.msg.Actor->SendBad(
        "You cannot take anything from ",
        TheNameOf(*found.container, "someone"),
        ": what a player carries is theirs. Ask them to GIVE it to you.");
    return;
  }
  Taking taking{s, found.container, TheNameOf(*found.container, "something")};
  bool any = false;
  has::Inventory& inside = attr::FindInventory(*found.container);
  std::vector<Result> results;
  if (AllAlone(found.items)) {
    has::ThingList things;
    for (const has::ThingPtr& t : inside.Everything())
      if (!attr::FindNarrative(*t).Found()) things.push_back(t);
    if (things.empty()) {
      s.msg.Actor->SendInfo("There is nothing in ", taking.from, " to take.");
      return;
    }
    results = EveryOne(things);
  } else {
    results = MatchAll(found.items, inside.Everything());
  }
  for (const Result& r : results)
    if (taking.takeOne(r)) any = true;
  if (any)
    s.msg.Observer->SendInfo("You see ", TheNameOf(*s.actor, "someone"),
                             " take something out of ",
                             NameOf(*found.container, "something"), ".");
  s.ok = true;
}

}  // namespace tarnway::cmd
