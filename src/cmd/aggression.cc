// Aggressive creatures: one that fights nobody attacks a player who comes
// where it is, or the first player where it comes itself.
#include <chrono>
#include <string>

#include "attr/combat.h"
#include "attr/fights.h"
#include "attr/health.h"
#include "attr/name.h"
#include "attr/player.h"
#include "cmd/state.h"
#include "cmd/strike.h"
#include "text/list.h"
#include "text/strings.h"

namespace tarnway::cmd {

namespace {

constexpr std::chrono::seconds kFirstBlow{1};

bool isPlayer(const has::Thing& t) { return attr::FindPlayer(t).Found(); }

bool spoilingForAFight(const has::Thing& t) {
  has::Combat& combat = attr::FindCombat(t);
  return !isPlayer(t) && combat.Found() && combat.Aggressive() &&
         attr::FindHealth(t).State().first > 0 && !attr::Opponent(t);
}

// The creature goes for the player; `to_actor` says which of the two the
// command's actor is, and so which buffer each hears through.
void attack(State& s, const has::ThingPtr& creature,
            const has::ThingPtr& player, bool player_is_actor) {
  const std::string c = attr::FindName(*creature).TheName("something");
  const std::string p = attr::FindName(*player).TheName("someone");
  message::Buffer& victim = player_is_actor ? *s.msg.Actor : *s.msg.Participant;
  // Told as news, not in the red of a refusal: the move that brought the
  // player here went well.
  victim.SendInfo(text::TitleFirst(c), " attacks you!");
  s.msg.Observer->SendInfo("You see ", c, " attack ", p, ".");
  attr::StartRound(creature, player, kFirstBlow);
}

}  // namespace

void Provoke(State& s) {
  // A world without aggressive creatures pays nothing on every move.
  if (!attr::AnyAggressive()) return;
  if (!s.where || s.where->Parent() == nullptr || CombatVeto(s)) return;
  if (isPlayer(*s.actor)) {
    for (const has::ThingPtr& t : s.where->Contents()) {
      if (spoilingForAFight(*t)) attack(s, t, s.actor, true);
    }
    return;
  }
  if (!spoilingForAFight(*s.actor)) return;
  has::ThingList players = s.where->Players();
  if (players.empty()) return;
  // The one attacked hears through the participant's buffer from now on,
  // and so no longer as one of the room: it is told of the arrival itself.
  s.participant = players.front();
  s.msg.Participant->SendInfo(
      "You see ", attr::FindName(*s.actor).Text("someone"), " enter.");
  attack(s, s.actor, players.front(), false);
}

}  // namespace tarnway::cmd
