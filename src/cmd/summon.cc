// #SUMMON name: brings a player in the game to the admin's location; the
// player is told who summoned them and looks around. Takes the locks of
// both locations.
#include <string>
#include <utility>

#include "attr/locate.h"
#include "attr/name.h"
#include "cmd/admin_args.h"
#include "cmd/handler.h"
#include "cmd/state.h"
#include "log/log.h"

namespace tarnway::cmd {

void Summon(State& s) {
  if (!s.where) return;
  NameArgs args =
      ParseNameArgs(s.input, "Summon whom? #SUMMON and a player's name.");
  if (!args.error.empty()) {
    s.msg.Actor->SendBad(args.error);
    return;
  }
  has::ThingPtr player = FindPlayerNamed(args.name);
  if (!player) {
    s.msg.Actor->SendBad("Nobody called '", args.name, "' is in the game.");
    return;
  }
  if (player == s.actor) {
    s.msg.Actor->SendBad("You are here already.");
    return;
  }
  has::InventoryPtr from = attr::FindLocate(*player).Where();
  if (!from) {
    s.msg.Actor->SendBad(args.name, " is nowhere to be summoned from.");
    return;
  }
  if (!s.CanLock(from)) {
    s.AddLock(from);
    return;
  }
  const std::string name = attr::FindName(*player).Text("someone");
  if (from == s.where) {
    s.msg.Actor->SendBad(name, " is here already.");
    return;
  }
  const std::string by = attr::FindName(*s.actor).Text("An admin");
  s.participant = player;
  MoveWithSmoke(s, *player, from, s.where);
  s.msg.Actor->SendGood("You summon ", name, ".");
  s.msg.Participant->SendInfo(by, " has summoned you.");
  {
    // The summoned looks around, as the one who moves does, without the
    // others seeing it start: for the LOOK, actor and participant swap.
    struct Swap {
      State& st;
      explicit Swap(State& state) : st(state) { swap(); }
      ~Swap() { swap(); }
      void swap() {
        std::swap(st.actor, st.participant);
        std::swap(st.msg.Actor, st.msg.Participant);
      }
    } swapped(s);
    s.scriptActor("LOOK");
  }
  log::Printf("#SUMMON: {} summoned {}", by, name);
  s.ok = true;
}

}  // namespace tarnway::cmd
