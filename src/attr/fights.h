// Fights: who each fighting Thing is fighting, and the handle of its next
// round, a "$FIGHT" event queued for the fighter through the event queue
// (no thread per fight). A fighter fights one target at a time; several
// may fight the same one. An entry lasts until the fight is stopped, and
// the handler of "$FIGHT" stops it as soon as either side is gone, so no
// fight outlives its sides by more than a round; a fighter that has left
// the world (in no inventory, freed) fights nobody, whatever its entry
// says, and such entries are dropped.
//
//   attr::StartRound(rat, bob, std::chrono::seconds(3));  // "$FIGHT" in 3s
//   attr::Opponent(*rat);                                 // bob
//   attr::EndFights(*bob);  // bob left: his fight and the rat's are over
//
// Thread-safe: one mutex, held for the moment of a look-up or change; under
// it only a fighter's own read lock is taken (to see where it is), so it
// may be taken under any location lock.
#ifndef TARNWAY_ATTR_FIGHTS_H_
#define TARNWAY_ATTR_FIGHTS_H_

#include <chrono>
#include <cstdint>
#include <string_view>
#include <vector>

#include "has/thing.h"
#include "has/thing_ptr.h"

namespace tarnway::attr {

// The scripted command of a round, run for the fighter.
inline constexpr std::string_view kRoundCommand = "$FIGHT";

// The fighter fights the target from now on: its pending round is called
// off and the next queued after `round`.
void StartRound(const has::ThingPtr& fighter, const has::ThingPtr& target,
                std::chrono::nanoseconds round);

// Whom the Thing fights; null when it fights nobody or its target is gone.
has::ThingPtr Opponent(const has::Thing& fighter);

// True when the Thing fights someone or someone fights it.
bool InFight(const has::Thing& thing);

// Those who fight the Thing, in no particular order.
std::vector<has::ThingPtr> Attackers(const has::Thing& thing);

// The Thing fights nobody any more; its pending round is called off.
void StopFighting(const has::Thing& fighter);

// Every fight of the Thing is over: its own and those aimed at it.
void EndFights(const has::Thing& thing);

// The number of Things fighting someone.
int64_t FightCount();

}  // namespace tarnway::attr

#endif  // TARNWAY_ATTR_FIGHTS_H_
