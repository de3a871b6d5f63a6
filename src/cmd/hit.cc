// HIT: strike a Thing in the actor's location. A blow takes 5 health; at 0
// the victim is killed: a player sees its tombstone and quits the game, the
// killer hearing its farewell; a creature with a Reset goes home to wait
// for it, and one without leaves the world.
#include <string>
#include <string_view>

#include "attr/health.h"
#include "attr/locate.h"
#include "attr/name.h"
#include "attr/player.h"
#include "attr/reset.h"
#include "attr/vetoes.h"
#include "cmd/handler.h"
#include "cmd/junk.h"
#include "cmd/matcher.h"
#include "cmd/speech.h"
#include "cmd/state.h"
#include "text/list.h"

namespace tarnway::cmd {

namespace {

constexpr int64_t kBlow = 5;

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

// The first veto of a fight here: by the location, then by anything in it.
has::VetoPtr combatVeto(const State& s) {
  const std::string_view words[] = {s.cmd, "COMBAT"};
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

// Whether this blow may leave the health at 0. Regeneration only adds, so
// health above one blow cannot fall to 0 before the blow lands; a Health
// whose steps take points away is assumed to be able to.
bool mayKill(has::Health& health) {
  auto* own = dynamic_cast<attr::Health*>(&health);
  if (own == nullptr || own->Regens() < 0) return true;
  return health.State().first <= kBlow;
}

// Whether a killed victim goes home to wait for its reset instead of
// quitting: a creature (not a player) with a Reset of its own and an origin
// to go back to. A spawned copy has neither.
bool comesBack(const has::Thing& victim) {
  if (attr::FindPlayer(victim).Found()) return false;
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
  if (has::VetoPtr veto = combatVeto(s)) {
    s.msg.Actor->SendBad(veto->Message());
    return;
  }

  s.participant = target;
  const std::string a = attr::FindName(*s.actor).TheName("Someone");
  const std::string v = attr::FindName(*target).TheName("Someone");
  if (target == s.actor) {
    s.msg.Actor->SendGood("You give yourself a slap. Awake now?");
    s.msg.Observer->SendInfo(a, " slaps themself.");
    s.ok = true;
    return;
  }
  has::Health& health = attr::FindHealth(*target);
  if (!health.Found()) {
    s.msg.Actor->SendBad("Hitting ", v, " is not going to accomplish much...");
    return;
  }
  // A blow that kills makes the victim quit, and quitting sends what it
  // carries back where it came from: hold those places before the blow, so
  // that one command strikes once and says everything once.
  if (mayKill(health) && !LockOrigins(s, *target)) return;

  health.Adjust(-kBlow);
  s.msg.Actor->SendGood("You hit ", v);
  s.msg.Participant->SendBad(a, " hits you.");
  s.msg.Observer->SendInfo("You see ", a, " hit ", v, ".");

  if (health.State().first == 0) {
    s.msg.Actor->SendGood("You killed ", v, "!");
    // Only those here see it: the other locations this command holds are
    // the far-off origins of what the victim carries.
    s.msg.Observer->SendInfo("You see ", a, " kill ", v, "!");
    if (comesBack(*target)) {
      sendHome(s, target, health);
      s.ok = true;
      return;
    }
    s.msg.Participant->SendBad(a, " killed you!", "\x1b[0m", tomb());
    s.asParticipant("QUIT");
    s.msg.Participant->Send("\x1b[0m", "\n[Press Enter for Main Menu]\n");
  }
  s.ok = true;
}

}  // namespace tarnway::cmd
