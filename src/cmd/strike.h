// One blow of a fight, shared by HIT (KILL, K) and the rounds of "$FIGHT":
// the damage a fighter deals, whether a fight between two goes on in
// rounds, and the blow itself with its texts and, when it kills, the
// victim's end. Owned by the command's thread; each function needs the
// locks its comment names.
//
//   if (!ReadyToStrike(s, *target)) return;  // runs again with the locks
//   if (Strike(s, target) == Blow::kLanded) KeepFighting(s, target);
#ifndef TARNWAY_CMD_STRIKE_H_
#define TARNWAY_CMD_STRIKE_H_

#include <chrono>

#include "has/combat.h"
#include "has/thing.h"
#include "has/thing_ptr.h"
#include "has/vetoes.h"

namespace tarnway::cmd {

class State;

enum class Blow { kLanded, kKilled };

// The damage of the fighter's blows: the first wielded weapon's, else its
// Combat's, else bare hands (5). Requires the lock of where it is.
has::Damage DamageOf(const has::Thing& fighter);
// The time between the fighter's blows: its Combat's round, else 3 s.
std::chrono::nanoseconds RoundOf(const has::Thing& fighter);

// The first veto of a fight here ("HIT", whichever word started it, and
// "COMBAT"): by the location, then by anything in it. Requires the lock of
// the location.
has::VetoPtr CombatVeto(const State& s);

// Whether players may fight players in the actor's location: its PvP, else
// its zone's (copied onto it when loaded); yes where neither says.
bool PlayersMayFight(const State& s);

// Whether the actor and the target fight on in rounds once a blow is
// struck: one of them is a creature with Combat, or both are players where
// PvP says so outright. Elsewhere a blow is one blow, as it always was.
bool FightsInRounds(const State& s, const has::Thing& target);

// Asks for what a killing blow on the target would need (the origins of
// what it carries, where they go back). False when a lock was asked for:
// the handler must return at once. Requires the lock of the location.
bool ReadyToStrike(State& s, const has::Thing& target);

// The actor strikes the target (also made the participant): the health
// taken, the texts for the actor, the target and the room, and on a kill
// the victim's end: a player dies and quits, a creature with Combat leaves
// its corpse, any other creature fades away home or out of the world.
// Every fight of a victim is over. Requires ReadyToStrike's locks.
Blow Strike(State& s, const has::ThingPtr& target);

// After a blow that did not kill: the actor's next round against the
// target, and the target's first against the actor when it fights back (a
// player or a creature with Combat) and fights nobody yet.
void KeepFighting(State& s, const has::ThingPtr& target);

// After the actor has come into its location: an aggressive creature here
// that fights nobody attacks the actor when it is a player, and an
// aggressive actor attacks the first player here; the first blow follows a
// second later. Nothing where a fight is vetoed. Requires the lock of the
// location.
void Provoke(State& s);

}  // namespace tarnway::cmd

#endif  // TARNWAY_CMD_STRIKE_H_
