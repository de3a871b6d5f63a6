#include "cmd/use_item.h"

#include <optional>
#include <string>
#include <vector>

#include "attr/body.h"
#include "attr/inventory.h"
#include "attr/usable_item.h"
#include "cmd/carry.h"
#include "cmd/matcher.h"
#include "cmd/state.h"
#include "text/list.h"

namespace tarnway::cmd {

namespace {

// The item's attribute for the use: its Holdable (a plain item gets a
// one-hand default, kept alive in `made`), Wearable or Wieldable; nullptr
// when the item cannot be put to the use.
const has::Slotable* usableFor(const Use& use, const has::Thing& item,
                               std::optional<attr::HoldableRef>& made) {
  switch (use.kind) {
    case Use::Kind::kHold: {
      made.emplace(attr::FindHoldable(item));
      const has::Holdable& h = **made;
      return h.Found() ? &h : nullptr;
    }
    case Use::Kind::kWear: {
      const has::Wearable& w = attr::FindWearable(item);
      return w.Found() ? &w : nullptr;
    }
    case Use::Kind::kWield: {
      const has::Wieldable& w = attr::FindWieldable(item);
      return w.Found() ? &w : nullptr;
    }
  }
  return nullptr;
}

// Asks the body to use the item; false when the slots it needs are taken.
bool apply(has::Body& body, const Use& use, const has::Slotable& usable) {
  switch (use.kind) {
    case Use::Kind::kHold:
      return body.Hold(static_cast<const has::Holdable&>(usable));
    case Use::Kind::kWear:
      return body.Wear(static_cast<const has::Wearable&>(usable));
    case Use::Kind::kWield:
      return body.Wield(static_cast<const has::Wieldable&>(usable));
  }
  return false;
}

// The names of the Things that fill the slots, as an English list.
std::string blockers(const has::Body& body,
                     const std::vector<std::string>& slots) {
  std::vector<std::string> names;
  for (const has::ThingPtr& t : body.UsedBy(slots))
    names.push_back(NameOf(*t, "Something"));
  return text::List(names);
}

// Puts one item the actor carries to the use, or says why not. False when the
// item cannot be put to this use at all, which ends the command.
bool useOne(State& s, const Use& use, const has::Thing& item) {
  message::Buffer& out = *s.msg.Actor;
  std::string the_item = TheNameOf(item, "Something");
  std::optional<attr::HoldableRef> made;
  const has::Slotable* usable = usableFor(use, item, made);
  if (usable == nullptr) {
    out.SendBad(text::TitleFirst(the_item), use.unusable);
    return false;
  }
  has::Body& body = attr::FindBody(*s.actor);
  if (!body.Found() || !body.Has(usable->Slots())) {
    out.SendBad(use.cannot, the_item, ".");
    return true;
  }
  if (std::string usage = body.Usage(item); !usage.empty()) {
    out.SendBad("You are already ", usage, " ", the_item, ".");
    return true;
  }
  if (has::VetoPtr veto =
          FirstVeto(*s.actor, {&item, s.actor.get()}, {s.cmd})) {
    out.SendBad(veto->Message());
    return true;
  }
  if (!apply(body, use, *usable)) {
    out.SendBad(use.busy, the_item, " while also using ",
                blockers(body, usable->Slots()), ".");
    return true;
  }
  out.SendGood(use.success, the_item, ".");
  s.msg.Observer->SendInfo(text::TitleFirst(TheNameOf(*s.actor, "Someone")),
                           use.observed, NameOf(item, "something"), ".");
  return true;
}

// WEAR ALL: everything carried that can be worn and is not in use yet.
void wearAll(State& s, const Use& use, const has::Inventory& carried) {
  const has::Body& body = attr::FindBody(*s.actor);
  has::ThingList wearable;
  for (const has::ThingPtr& t : carried.Contents()) {
    if (attr::FindWearable(*t).Found() && body.Usage(*t).empty())
      wearable.push_back(t);
  }
  if (wearable.empty()) {
    s.msg.Actor->SendInfo("You have nothing more to wear.");
    return;
  }
  for (const has::ThingPtr& t : wearable) useOne(s, use, *t);
  s.ok = true;
}

}  // namespace

void UseItems(State& s, const Use& use) {
  if (s.words.empty()) {
    s.msg.Actor->SendInfo(use.no_words);
    return;
  }
  has::Inventory& carried = attr::FindInventory(*s.actor);
  if (carried.Empty()) {
    s.msg.Actor->SendBad(use.nothing);
    return;
  }
  if (use.kind == Use::Kind::kWear && AllAlone(s.words)) {
    wearAll(s, use, carried);
    return;
  }
  for (const Result& r : MatchAll(s.words, carried.Contents())) {
    if (SendUnmatched(*s.msg.Actor, r, Among::kCarried, use.suffix)) continue;
    if (!useOne(s, use, *r)) return;
  }
  s.ok = true;
}

}  // namespace tarnway::cmd
