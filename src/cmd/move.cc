// The twenty direction words: the actor goes through the exit the command
// word names, unless something here vetoes it (doors and barriers among
// them), and sees the new location at once; those following the actor
// come along.
#include "cmd/move.h"

#include <optional>
#include <string>

#include "attr/direction.h"
#include "attr/exits.h"
#include "attr/fights.h"
#include "attr/name.h"
#include "attr/vetoes.h"
#include "cmd/follow.h"
#include "cmd/handler.h"
#include "cmd/state.h"
#include "cmd/strike.h"

namespace tarnway::cmd {

namespace {

// The first veto of the move by one Thing. The command word goes as typed:
// a plain veto of NORTH does not stop N, while doors and barriers read it
// as a direction and stop both.
has::VetoPtr vetoOf(const State& s, const has::Thing& thing,
                    std::string_view word) {
  for (const has::Vetoes* v : attr::FindAllVetoes(thing)) {
    if (has::VetoPtr veto = v->Check(*s.actor, word)) return veto;
  }
  return nullptr;
}

}  // namespace

has::VetoPtr MoveVeto(const State& s, std::string_view word) {
  for (const has::ThingPtr& t : s.where->Everything()) {
    if (has::VetoPtr veto = vetoOf(s, *t, word)) return veto;
  }
  return vetoOf(s, *s.where->Parent(), word);
}

void Move(State& s) {
  if (!s.where || s.where->Parent() == nullptr) return;
  const has::Thing& here = *s.where->Parent();
  const has::Exits& exits = attr::FindExits(here);
  if (!exits.Found()) {
    s.msg.Actor->SendInfo("You can't see anywhere to go from here.");
    return;
  }
  std::optional<uint8_t> direction = attr::NormalizeDirection(s.cmd);
  if (!direction) {
    s.msg.Actor->SendBad("You wanted to go which way!?");
    return;
  }
  std::string_view way = attr::ToName(*direction);
  has::InventoryPtr to = exits.LeadsTo(*direction);
  if (!to) {
    s.msg.Actor->SendBad("You can't go ", way, " from here!");
    return;
  }
  if (!s.CanLock(to)) {
    s.AddLock(to);
    return;
  }
  if (has::VetoPtr veto = MoveVeto(s, s.cmd)) {
    s.msg.Actor->SendBad(veto->Message());
    return;
  }

  message::Buffer* left = s.msg.Observer;
  attr::EndFights(*s.actor);  // leaving ends every fight it was in
  has::InventoryPtr from = s.where;
  s.where->Move(*s.actor, *to);
  s.where = to;
  if (message::Buffer* there = s.msg.Observers.Find(to.get()))
    s.msg.Observer = there;

  std::string who = attr::FindName(*s.actor).Text("someone");
  left->SendInfo("You see ", who, " go ", way, ".");
  s.msg.Observer->SendInfo("You see ", who, " enter.");
  // Observers and participant stay silent for it: nobody sees the actor
  // start looking around.
  s.scriptActor("LOOK");
  BringFollowers(s, *from, way);
  Provoke(s);
}

}  // namespace tarnway::cmd
