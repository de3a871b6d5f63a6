// $FIGHT: one round of a fight, run for the fighter by the event its last
// round queued (attr/fights.h). The fighter strikes its target when both
// are still here, in play and free to fight, and the next round is queued;
// otherwise its fight is over and nothing more is queued. Scripted only.
#include "attr/fights.h"
#include "attr/health.h"
#include "attr/locate.h"
#include "cmd/handler.h"
#include "cmd/state.h"
#include "cmd/strike.h"

namespace tarnway::cmd {

namespace {

// In play in the inventory: there and not waiting out of sight.
bool inPlay(const has::InventoryPtr& where, const has::ThingPtr& thing) {
  return !thing->Freed() && attr::FindLocate(*thing).Where() == where &&
         where->Search(thing->UID()) == thing;
}

}  // namespace

void Fight(State& s) {
  has::ThingPtr target = attr::Opponent(*s.actor);
  const bool fit = target && s.where && inPlay(s.where, s.actor) &&
                   inPlay(s.where, target) &&
                   attr::FindHealth(*s.actor).State().first > 0 &&
                   attr::FindHealth(*target).Found() && !CombatVeto(s);
  if (!fit) {
    attr::StopFighting(*s.actor);
    return;
  }
  if (!ReadyToStrike(s, *target)) return;
  // A player's blow of a round comes unasked, like news of others: on a
  // line of its own, not after the prompt.
  s.msg.Actor->OmitLF(false);
  if (Strike(s, target) == Blow::kLanded) KeepFighting(s, target);
  s.ok = true;
}

}  // namespace tarnway::cmd
