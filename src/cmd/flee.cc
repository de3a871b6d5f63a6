// FLEE: get out of a fight by a random open way, with a one in four chance
// of finding no opening this time. Leaving ends the fight (Move).
#include <string>
#include <vector>

#include "attr/direction.h"
#include "attr/exits.h"
#include "attr/fights.h"
#include "attr/name.h"
#include "cmd/handler.h"
#include "cmd/move.h"
#include "cmd/state.h"
#include "config/random.h"
#include "text/strings.h"

namespace tarnway::cmd {

namespace {

constexpr int64_t kOneFailsIn = 4;

}  // namespace

void Flee(State& s) {
  if (!s.where || s.where->Parent() == nullptr) return;
  if (!attr::InFight(*s.actor)) {
    s.msg.Actor->SendInfo("You are not fighting anyone.");
    return;
  }
  const has::Exits& exits = attr::FindExits(*s.where->Parent());
  // Every way out is held before the dice are thrown, so that a second
  // pass for more locks throws them once.
  std::vector<uint8_t> open;
  bool asked = false;
  for (uint8_t d = 0; d < attr::kDirections; ++d) {
    has::InventoryPtr to = exits.LeadsTo(d);
    if (!to || MoveVeto(s, text::ToUpper(attr::ToName(d)))) continue;
    if (!s.CanLock(to)) {
      s.AddLock(to);
      asked = true;
    }
    open.push_back(d);
  }
  if (asked) return;
  const std::string a = attr::FindName(*s.actor).TheName("Someone");
  if (open.empty()) {
    s.msg.Actor->SendBad("There is nowhere to flee to!");
    return;
  }
  if (config::RandomInt(kOneFailsIn) == 0) {
    s.msg.Actor->SendBad("You try to flee, but you cannot get away!");
    s.msg.Observer->SendInfo("You see ", a, " try to flee.");
    s.ok = true;
    return;
  }
  const uint8_t way = open[static_cast<size_t>(
      config::RandomInt(static_cast<int64_t>(open.size())))];
  s.msg.Actor->SendGood("You flee ", attr::ToName(way), "!");
  s.scriptAll(text::ToUpper(attr::ToName(way)));
}

}  // namespace tarnway::cmd
