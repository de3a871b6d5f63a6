// JUNK: destroys one Thing, or sends it back out of play to where it came
// from, together with everything inside it. The origins may lie in other
// locations, so their locks are asked for before anything changes.
#include "cmd/junk.h"

#include <string>

#include "attr/action.h"
#include "attr/body.h"
#include "attr/cleanup.h"
#include "attr/inventory.h"
#include "attr/locate.h"
#include "attr/narrative.h"
#include "attr/reset.h"
#include "cmd/carry.h"
#include "cmd/handler.h"
#include "cmd/matcher.h"
#include "cmd/speech.h"
#include "cmd/state.h"
#include "event/queue.h"
#include "text/list.h"

namespace tarnway::cmd {

namespace {

// Asks for the lock of the inventory's location when it is not held; true
// when it asked.
bool want(State& s, const has::InventoryPtr& inventory) {
  if (s.CanLock(inventory)) return false;
  s.AddLock(inventory);
  return true;
}

// The one Thing the words name, or none after telling the actor why not.
has::ThingPtr matchJunk(State& s) {
  auto [results, rest] = Match(
      s.words, attr::FindInventory(*s.actor).Contents(), EverythingHere(s));
  message::Buffer& out = *s.msg.Actor;
  if (!rest.empty()) {
    out.SendBad("You see no '", JoinWords(s.words), "' to junk.");
  } else if (results.size() > 1) {
    out.SendBad("You can only junk one thing at a time.");
  } else if (!results.front().Unknown.empty()) {
    out.SendBad("You see no '", results.front().Unknown, "' to junk.");
  } else if (!results.front().NotEnough.empty()) {
    out.SendBad("There are not that many '", results.front().NotEnough,
                "' to junk.");
  } else {
    return results.front().Thing;
  }
  return nullptr;
}

// Whoever carries the Thing stops using it: a body uses only what its own
// Thing carries, and a plain item held in a hand has no veto of its own.
void letGo(const has::Thing& thing) {
  has::InventoryPtr where = attr::FindLocate(thing).Where();
  if (!where || where->Parent() == nullptr) return;
  attr::FindBody(*where->Parent()).Remove(thing);
}

// JUNK ALL: everything the actor carries, one JUNK each, with the origins
// of all of it held first. What lies about is left alone: junking a whole
// location by one word would surprise everyone in it.
void junkAll(State& s) {
  has::ThingList carried = attr::FindInventory(*s.actor).Contents();
  if (carried.empty()) {
    s.msg.Actor->SendBad("You don't have anything to junk.");
    return;
  }
  bool held = true;
  for (const has::ThingPtr& t : carried)
    if (!LockOrigins(s, *t)) held = false;
  if (!held) return;
  bool any = false;
  for (const has::ThingPtr& t : carried) {
    s.scriptAll("JUNK", t->UID());
    any = any || s.ok;
  }
  s.ok = any;
}

}  // namespace

bool LockOrigins(State& s, const has::Thing& thing) {
  // Everything missing is asked for in this one pass, so the set grows in
  // as few passes as possible.
  bool held = !want(s, attr::FindLocate(thing).Origin());
  const has::Inventory& inside = attr::FindInventory(thing);
  for (const has::ThingPtr& t : inside.Contents())
    if (!LockOrigins(s, *t)) held = false;
  for (const has::ThingPtr& t : inside.Disabled())
    if (!LockOrigins(s, *t)) held = false;
  return held;
}

bool Vetoed(const has::Thing& actor, const has::Thing& thing) {
  for (const has::ThingPtr& t : attr::FindInventory(thing).Contents()) {
    if (Vetoed(actor, *t)) return true;
    if (FirstVeto(actor, {t.get()}, {"JUNK"})) return true;
  }
  return false;
}

void Dispose(const has::ThingPtr& thing) {
  has::Reset& reset = attr::FindReset(*thing);
  attr::FindAction(*thing).Abort();
  attr::FindCleanup(*thing).Abort();
  reset.Abort();
  attr::FindBody(*thing).RemoveAll();
  letGo(*thing);

  const has::Inventory& inside = attr::FindInventory(*thing);
  for (const has::ThingPtr& t : inside.Contents()) Dispose(t);
  for (const has::ThingPtr& t : inside.Disabled()) Dispose(t);

  has::Locate& locate = attr::FindLocate(*thing);
  has::InventoryPtr where = locate.Where();
  has::InventoryPtr origin = locate.Origin();
  if (!reset.IsSpawned() && origin) {
    if (where) {
      where->Move(*thing, *origin);
    } else {
      origin->Add(thing);  // arrives out of play
    }
    origin->Disable(*thing);
    if (reset.Found()) {
      reset.Schedule();
    } else if (has::ThingPtr owner = origin->ParentPtr()) {
      event::Queue(owner, "$RESET " + thing->UID(),
                   std::chrono::nanoseconds::zero(),
                   std::chrono::nanoseconds::zero());
    }
    return;
  }
  if (where) {
    where->Disable(*thing);
    where->Remove(*thing);
  }
  thing->Free();
}

has::Inventory* ScriptedInventory(State& s) {
  if (s.actor->Freed() || s.words.empty()) return nullptr;
  has::Inventory& inventory = attr::FindInventory(*s.actor);
  if (!inventory.Found()) return nullptr;
  if (!s.CanLock(inventory)) {
    s.AddLock(inventory);
    return nullptr;
  }
  return &inventory;
}

void Junk(State& s) {
  if (s.words.empty()) {
    s.msg.Actor->SendInfo("You go to junk... something?");
    return;
  }
  if (AllAlone(s.words)) {
    junkAll(s);
    return;
  }
  has::ThingPtr thing = matchJunk(s);
  if (!thing) return;
  std::string the_name = TheNameOf(*thing, "something");
  if (attr::FindNarrative(*thing).Found()) {
    s.msg.Actor->SendBad("You cannot junk ", the_name, ".");
    return;
  }
  if (!LockOrigins(s, *thing)) return;
  if (has::VetoPtr veto = FirstVeto(*s.actor, {thing.get()}, {s.cmd})) {
    s.msg.Actor->SendBad(veto->Message());
    return;
  }
  if (Vetoed(*s.actor, *thing)) {
    s.msg.Actor->SendBad(text::TitleFirst(the_name),
                         " seems to contain something that cannot be junked.");
    return;
  }
  s.msg.Actor->SendGood("You junk ", the_name, ".");
  std::string name = NameOf(*thing, "something");
  Dispose(thing);
  s.msg.Observer->SendInfo("You see ", TheNameOf(*s.actor, "someone"), " junk ",
                           name, ".");
  s.ok = true;
}

}  // namespace tarnway::cmd
