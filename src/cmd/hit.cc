// HIT (KILL, K): strike a Thing in the actor's location. A blow takes 5
// health, or what the wielded weapon deals; at 0 the victim is killed (see
// Strike). Against a creature that fights (Combat), and between players
// where PvP says so outright, the fight then goes on in rounds by itself.
#include <string>

#include "attr/fights.h"
#include "attr/gender.h"
#include "attr/health.h"
#include "attr/name.h"
#include "attr/player.h"
#include "cmd/handler.h"
#include "cmd/matcher.h"
#include "cmd/speech.h"
#include "cmd/state.h"
#include "cmd/strike.h"

namespace tarnway::cmd {

namespace {

// The one Thing here that the words name, or none after the refusal.
has::ThingPtr matchTarget(State& s) {
  auto [results, unused] = Match(s.words, s.where->Everything());
  if (!unused.empty()) {
    s.msg.Actor->SendBad("You see no '", JoinWords(s.words), "' to hit.");
  } else if (results.size() == 1 && !results[0].Unknown.empty()) {
    s.msg.Actor->SendBad("You see no '", results[0].Unknown, "' to hit.");
  } else if (results.size() == 1 && !results[0].NotEnough.empty()) {
    s.msg.Actor->SendBad("There are not that many '", results[0].NotEnough,
                         "' to hit.");
  } else if (results.size() != 1) {
    s.msg.Actor->SendBad("You can only hit one person at a time.");
  } else {
    return results[0].Thing;
  }
  return nullptr;
}

bool isPlayer(const has::Thing& t) { return attr::FindPlayer(t).Found(); }

}  // namespace

void Hit(State& s) {
  if (s.words.empty()) {
    s.msg.Actor->SendInfo("You go to hit... someone?");
    return;
  }
  if (!s.where) return;  // only what stands somewhere can fight
  if (s.where->Crowded()) {
    s.msg.Actor->SendInfo("It's too crowded in here to start a fight.");
    return;
  }
  has::ThingPtr target = matchTarget(s);
  if (!target) return;
  if (has::VetoPtr veto = CombatVeto(s)) {
    s.msg.Actor->SendBad(veto->Message());
    return;
  }

  s.participant = target;
  const std::string a = attr::FindName(*s.actor).TheName("Someone");
  const std::string v = attr::FindName(*target).TheName("Someone");
  if (target == s.actor) {
    s.msg.Actor->SendGood("You give yourself a slap. Awake now?");
    s.msg.Observer->SendInfo(a, " slaps ", attr::PronounsOf(*s.actor).reflexive,
                             ".");
    s.ok = true;
    return;
  }
  if (isPlayer(*s.actor) && isPlayer(*target) && !PlayersMayFight(s)) {
    s.msg.Actor->SendBad("You cannot fight other players here.");
    return;
  }
  if (!attr::FindHealth(*target).Found()) {
    s.msg.Actor->SendBad("Hitting ", v, " is not going to accomplish much...");
    return;
  }
  // A fight in rounds strikes by itself: a HIT more is no extra blow, but
  // may turn the actor on another foe.
  if (has::ThingPtr foe = attr::Opponent(*s.actor)) {
    if (foe == target) {
      s.msg.Actor->SendInfo("You are already fighting ", v, "!");
    } else {
      attr::StartRound(s.actor, target, RoundOf(*s.actor));
      s.msg.Actor->SendGood("You turn to fight ", v, ".");
      s.msg.Participant->SendBad(a, " turns to fight you!");
      s.msg.Observer->SendInfo("You see ", a, " turn to fight ", v, ".");
      s.ok = true;
    }
    return;
  }
  if (!ReadyToStrike(s, *target)) return;
  const bool rounds = FightsInRounds(s, *target);
  if (Strike(s, target) == Blow::kLanded && rounds) KeepFighting(s, target);
  s.ok = true;
}

}  // namespace tarnway::cmd
