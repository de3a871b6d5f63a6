/*
 * Works out which things a command means, asks them for vetoes and moves items between
 * inventories. FindContainer is the longest path: it matches the last phrase, turns each way that
 * can fail into a refusal, asks FirstVeto and hands back the container with the words left over.
 * SendUnmatched and FindContainer message the actor themselves, so their callers get just a flag
 * or an empty target.
 */
#include "cmd/carry.h"

#include <span>
#include <tuple>

#include "attr/action.h"
#include "attr/body.h"
#include "attr/cleanup.h"
#include "attr/inventory.h"
#include "attr/name.h"
#include "attr/reset.h"
#include "attr/vetoes.h"
#include "cmd/matcher.h"
#include "cmd/state.h"

namespace tarnway::cmd {

has::VetoPtr FirstVeto(const has::Thing& actor,
                       std::initializer_list<const has::Thing*> things,
                       std::initializer_list<std::string_view> commands) {
  std::span<const std::string_view> words(commands.begin(), commands.size());
  for (const has::Thing* t : things) {
    if (t == nullptr) continue;
    for (const has::Vetoes* v : attr::FindAllVetoes(*t)) {
      if (has::VetoPtr veto = v->Check(actor, words)) return veto;
    }
  }
  return nullptr;
}

has::ThingPtr PickUp(const has::ThingPtr& item, has::Inventory& from,
                     has::Inventory& to) {
  attr::FindCleanup(*item).Abort();
  attr::FindAction(*item).Abort();
  // A spawned copy is put in the item's place, so it is moved from there
  // like the item itself would have been.
  has::ThingPtr taken = attr::FindReset(*item).Spawn();
  // Without a copy from Spawn the item itself is what moves.
  if (!taken) taken = item;
  from.Move(*taken, to);
  return taken;
}

bool SendUnmatched(message::Buffer& out, const Result& r, Among among,
                   std::string_view rest) {
  const bool carried = among == Among::kCarried;
  if (!r.Unknown.empty()) {
    out.SendBad(carried ? "You have no '" : "You see no '", r.Unknown, rest);
    return true;
  }
  if (!r.NotEnough.empty()) {
    out.SendBad(
        carried ? "You don't have that many '" : "You don't see that many '",
        r.NotEnough, rest);
    return true;
  }
  return false;
}

ContainerTarget FindContainer(State& s, std::string_view veto,
                              ContainerAnswer answer) {
  has::Inventory& carried = attr::FindInventory(*s.actor);
  auto [results, rest] = Match(s.words, carried.Contents(), EverythingHere(s));
  // With the words ALL BARROW the first match uses up both and leaves rest empty. Matching again
  // from the second word finds the barrow alone, and ALL is then put back as the items. Two
  // matching barrows fail the size test here and end as kSeveral below.
  if (rest.empty() && s.words.size() >= 2 && s.words.front() == "ALL" &&
      results.size() == 1 && results.front().Thing &&
      attr::FindInventory(*results.front()).Found()) {
    // TAKE ALL FROM BARROW: ALL is the items, not a limit of the barrows.
    std::span<const std::string> container(s.words.begin() + 1, s.words.end());
    std::tie(results, rest) =
        Match(container, carried.Contents(), EverythingHere(s));
    if (rest.empty()) rest.push_back("ALL");
  }
  // Bound only now, because the second match above replaces results; there must be at least one
  // result.
  const Result& first = results.front();
  const bool alone = rest.empty();
  auto refuse = [&](ContainerRefusal refusal) {
    s.msg.Actor->SendBad(answer(refusal, alone, first));
    return ContainerTarget{};
  };
  // The two failed matches are refused before the dereference below, which needs a Thing.
  if (!first.Unknown.empty()) return refuse(ContainerRefusal::kUnknown);
  if (!first.NotEnough.empty()) return refuse(ContainerRefusal::kNotEnough);
  if (results.size() > 1) return refuse(ContainerRefusal::kSeveral);
  const has::Thing& container = *first;
  if (!attr::FindInventory(container).Found()) {
    return refuse(ContainerRefusal::kCannotHold);
  }
  // Tested after kCannotHold, so a lone phrase naming something without an inventory is told that
  // first.
  if (alone) return refuse(ContainerRefusal::kNoItems);
  if (has::VetoPtr v = FirstVeto(*s.actor, {&container}, {veto})) {
    s.msg.Actor->SendBad(v->Message());
    return {};
  }
  return {first.Thing, std::move(rest)};
}

bool LetGo(State& s, const has::Thing& item) {
  const has::Body& body = attr::FindBody(*s.actor);
  if (!body.Using(item)) return true;
  // The UID names exactly this item, where a name could match several.
  s.scriptAll("REMOVE", item.UID());
  // Asks the body again instead of relying on how REMOVE ended.
  return !body.Using(item);
}

bool AllAlone(std::span<const std::string> words) {
  return words.size() == 1 && words.front() == "ALL";
}

std::vector<Result> EveryOne(const has::ThingList& things) {
  std::vector<Result> results;
  results.reserve(things.size());
  // Both failure texts stay empty, so SendUnmatched returns false for these.
  for (const has::ThingPtr& t : things) results.push_back(Result{t, {}, {}});
  return results;
}

has::ThingList EverythingHere(const State& s) {
  return s.where ? s.where->Everything() : has::ThingList{};
}

std::string NameOf(const has::Thing& thing, std::string_view preset) {
  return attr::FindName(thing).Text(preset);
}

std::string TheNameOf(const has::Thing& thing, std::string_view preset) {
  return attr::FindName(thing).TheName(preset);
}

}  // namespace tarnway::cmd
