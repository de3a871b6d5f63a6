#include "cmd/strike.h"

#include <string>
#include <string_view>

#include "attr/blows.h"
#include "attr/body.h"
#include "attr/combat.h"
#include "attr/damage.h"
#include "attr/fights.h"
#include "attr/health.h"
#include "attr/locate.h"
#include "attr/name.h"
#include "attr/player.h"
#include "attr/pvp.h"
#include "attr/reset.h"
#include "attr/vetoes.h"
#include "attr/weapon.h"
#include "cmd/corpse.h"
#include "cmd/junk.h"
#include "cmd/player_links.h"
#include "cmd/state.h"
#include "text/list.h"
#include "text/strings.h"

namespace tarnway::cmd {

namespace {

constexpr std::chrono::seconds kPlayerRound{3};

// The tombstone, with every space a hard space so that wrapping keeps the
// picture whole.
const std::string& tomb() {
  static const std::string* picture = [] {
    constexpr std::string_view lines =
        "\n"
        "      ______\n"
        "     /      \\\n"
        "    /        \\\n"
        "    | R.I.P. |\n"
        "    |        |\n"
        "    |        |\n"
        "    |        |\n"
        "  __|________|__\n";
    auto* out = new std::string;
    for (char c : lines) {
      if (c == ' ') {
        out->append("\u2420");
      } else {
        out->push_back(c);
      }
    }
    return out;
  }();
  return *picture;
}

bool isPlayer(const has::Thing& t) { return attr::FindPlayer(t).Found(); }

// A creature that fights: not a player, with a Combat of its own.
bool isFighter(const has::Thing& t) {
  return !isPlayer(t) && attr::FindCombat(t).Found();
}

// Whether a blow of up to `most` may leave the health at 0. Regeneration
// only adds, so health above one blow cannot fall to 0 before the blow
// lands; a Health whose steps take points away is assumed to be able to.
bool mayKill(has::Health& health, int64_t most) {
  auto* own = dynamic_cast<attr::Health*>(&health);
  if (own == nullptr || own->Regens() < 0) return true;
  return health.State().first <= most;
}

// Whether a killed victim goes home to wait for its reset instead of
// quitting: a creature (not a player) with a Reset of its own and an origin
// to go back to. A spawned copy has neither.
bool comesBack(const has::Thing& victim) {
  if (isPlayer(victim)) return false;
  has::Reset& reset = attr::FindReset(victim);
  return reset.Found() && !reset.IsSpawned() &&
         attr::FindLocate(victim).Origin() != nullptr;
}

// The creature fades away like a player and goes back to its origin out of
// play, as a junked item does: its reset brings it back there with its
// reset text, whole, and what it carried from the start goes back into it
// to wait with it (what it picked up elsewhere goes home too).
void sendHome(State& s, const has::ThingPtr& victim, has::Health& health) {
  const std::string farewell =
      attr::FindName(*victim).Text("someone") +
      " gives a strangled cry of 'Bye Bye', slowly fades away and is gone.";
  s.msg.Actor->SendInfo(farewell);
  s.msg.Observer->SendInfo(farewell);
  auto [current, maximum] = health.State();
  health.Adjust(maximum - current);
  Dispose(victim);
}

// The blow's texts. A creature with Combat strikes in its own words (its
// Blows, or "hits"); anyone else as HIT always said it.
void tellBlow(State& s, const std::string& a, const std::string& v) {
  if (!isFighter(*s.actor)) {
    s.msg.Actor->SendGood("You hit ", v);
    s.msg.Participant->SendBad(a, " hits you.");
    s.msg.Observer->SendInfo("You see ", a, " hit ", v, ".");
    return;
  }
  std::string blow = attr::FindBlows(*s.actor).BlowText();
  if (blow.empty()) blow = "hits";
  const std::string who = text::TitleFirst(a);
  s.msg.Actor->SendGood("You ", blow, " ", v, ".");
  s.msg.Participant->SendBad(who, " ", blow, " you.");
  s.msg.Observer->SendInfo(who, " ", blow, " ", v, ".");
}

// The victim's end after the killing texts.
void kill(State& s, const has::ThingPtr& victim, has::Health& health,
          const std::string& a) {
  attr::EndFights(*victim);
  if (isFighter(*victim)) {
    LeaveCorpse(s, victim, health);
    return;
  }
  if (comesBack(*victim)) {
    sendHome(s, victim, health);
    return;
  }
  s.msg.Participant->SendBad(text::TitleFirst(a), " killed you!", "\x1b[0m",
                             tomb());
  s.asParticipant("QUIT");
  // The dead start afresh: entering again is not beside what killed them.
  SavedPlaces().Clear(*victim);
  s.msg.Participant->Send("\x1b[0m", "\n[Press Enter for Main Menu]\n");
}

}  // namespace

has::Damage DamageOf(const has::Thing& fighter) {
  for (const has::ThingPtr& w : attr::FindBody(fighter).Wielding()) {
    has::Weapon& weapon = attr::FindWeapon(*w);
    if (weapon.Found()) return weapon.Blow();
  }
  has::Combat& combat = attr::FindCombat(fighter);
  if (combat.Found() && !isPlayer(fighter)) return combat.Blow();
  return attr::kBareHands;
}

std::chrono::nanoseconds RoundOf(const has::Thing& fighter) {
  has::Combat& combat = attr::FindCombat(fighter);
  if (combat.Found() && !isPlayer(fighter)) return combat.Round();
  return kPlayerRound;
}

has::VetoPtr CombatVeto(const State& s) {
  const std::string_view words[] = {"HIT", "COMBAT"};
  auto check = [&](const has::Thing& t) -> has::VetoPtr {
    for (const has::Vetoes* v : attr::FindAllVetoes(t)) {
      if (has::VetoPtr veto = v->Check(*s.actor, words)) return veto;
    }
    return nullptr;
  };
  if (const has::Thing* here = s.where->Parent()) {
    if (has::VetoPtr veto = check(*here)) return veto;
  }
  for (const has::ThingPtr& t : s.where->Everything()) {
    if (has::VetoPtr veto = check(*t)) return veto;
  }
  return nullptr;
}

bool PlayersMayFight(const State& s) {
  const has::Thing* here = s.where ? s.where->Parent() : nullptr;
  return here == nullptr || attr::FindPvP(*here).Allowed();
}

bool FightsInRounds(const State& s, const has::Thing& target) {
  if (isFighter(*s.actor) || isFighter(target)) return true;
  if (!isPlayer(*s.actor) || !isPlayer(target)) return false;
  const has::Thing* here = s.where ? s.where->Parent() : nullptr;
  if (here == nullptr) return false;
  has::PvP& pvp = attr::FindPvP(*here);
  return pvp.Found() && pvp.Allowed();
}

bool ReadyToStrike(State& s, const has::Thing& target) {
  // A blow that kills makes the victim quit, and quitting sends what it
  // carries back where it came from: hold those places before the blow, so
  // that one command strikes once and says everything once.
  has::Health& health = attr::FindHealth(target);
  return !mayKill(health, DamageOf(*s.actor).high) || LockOrigins(s, target);
}

Blow Strike(State& s, const has::ThingPtr& target) {
  s.participant = target;
  const std::string a = attr::FindName(*s.actor).TheName("Someone");
  const std::string v = attr::FindName(*target).TheName("Someone");
  has::Health& health = attr::FindHealth(*target);
  health.Adjust(-attr::RollDamage(DamageOf(*s.actor)));
  tellBlow(s, a, v);
  if (health.State().first != 0) return Blow::kLanded;

  s.msg.Actor->SendGood("You killed ", v, "!");
  // Only those here see it: the other locations this command holds are
  // the far-off origins of what the victim carries.
  s.msg.Observer->SendInfo("You see ", a, " kill ", v, "!");
  kill(s, target, health, a);
  return Blow::kKilled;
}

void KeepFighting(State& s, const has::ThingPtr& target) {
  attr::StartRound(s.actor, target, RoundOf(*s.actor));
  const bool fights_back = isPlayer(*target) || isFighter(*target);
  if (fights_back && !attr::Opponent(*target))
    attr::StartRound(target, s.actor, RoundOf(*target));
}

}  // namespace tarnway::cmd
