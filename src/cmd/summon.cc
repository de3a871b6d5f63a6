// #SUMMON name: brings a player in the game to the admin's location; the
// player is told who summoned them and looks around. Takes the locks of
// both locations.
#include <string>

#include "attr/locate.h"
#include "attr/name.h"
#include "cmd/admin_args.h"
#include "cmd/handler.h"
#include "cmd/state.h"
#include "log/log.h"

namespace tarnway::cmd {

void Summon(State& s) {
  if (!s.where) return;
  has::ThingPtr player =
      NamedPlayer(s, "Summon whom? #SUMMON and a player's name.");
  if (!player) return;
  if (player == s.actor) {
    s.msg.Actor->SendBad("You are here already.");
    return;
  }
  const std::string name = attr::FindName(*player).Text("someone");
  has::InventoryPtr from = attr::FindLocate(*player).Where();
  if (!from) {
    s.msg.Actor->SendBad(name, " is nowhere to be summoned from.");
    return;
  }
  if (!s.CanLock(from)) {
    s.AddLock(from);
    return;
  }
  if (from == s.where) {
    s.msg.Actor->SendBad(name, " is here already.");
    return;
  }
  const std::string by = attr::FindName(*s.actor).Text("An admin");
  s.participant = player;
  MoveWithSmoke(s, *player, from, s.where);
  s.msg.Actor->SendGood("You summon ", name, ".");
  s.msg.Participant->SendInfo(by, " has summoned you.");
  // As the one who moves, the summoned looks around unseen.
  s.asParticipantAlone("LOOK");
  log::Printf("#SUMMON: {} summoned {}", by, name);
  s.ok = true;
}

}  // namespace tarnway::cmd
