// QUIT: a player leaves the world. What it may not keep (unique items) is
// left behind for the world, the rest is saved with it, its carried resets wait until it comes
// back, and the others see it fade away. The front end runs QUIT when a
// connection ends, and HIT runs it for a player it kills.
#include <memory>
#include <string>

#include "attr/body.h"
#include "attr/health.h"
#include "attr/inventory.h"
#include "attr/name.h"
#include "attr/player.h"
#include "attr/reset.h"
#include "cmd/handler.h"
#include "cmd/help.h"
#include "cmd/junk.h"
#include "cmd/save.h"
#include "cmd/state.h"
#include "stats/player_list.h"
#include "text/list.h"

namespace tarnway::cmd {

namespace {

// Stops the clocks of everything carried that waits out of play, keeping
// the time left; entering the game starts them again.
void suspendResets(const has::Inventory& inventory) {
  for (const has::ThingPtr& t : inventory.Contents()) {
    has::Inventory& inside = attr::FindInventory(*t);
    if (inside.Found()) suspendResets(inside);
  }
  for (const has::ThingPtr& t : inventory.Disabled()) {
    has::Inventory& inside = attr::FindInventory(*t);
    if (inside.Found()) suspendResets(inside);
    attr::FindReset(*t).Suspend();
  }
}

// Junks what cannot be kept: a collectable Thing stays (and so does what
// may be kept inside it), anything else goes back where it came from.
void dispose(State& s, const has::Inventory& inventory) {
  has::Body& body = attr::FindBody(*s.actor);
  for (const has::ThingPtr& t : inventory.Contents()) {
    if (t->Collectable()) {
      has::Inventory& inside = attr::FindInventory(*t);
      if (inside.Found()) dispose(s, inside);
      continue;
    }
    const std::string name = attr::FindName(*t).TheName("something");
    if (body.Using(*t)) {
      s.msg.Actor->SendInfo("You stop ", body.Usage(*t), " ", name, ".");
      body.Remove(*t);
    }
    // Not junked by the player: it is left for the world to have back
    // (returned where it came from when it resets).
    s.msg.Actor->SendInfo("You leave ", name, " behind.");
    Dispose(t);
  }
}

// Makes the player's file now, under the locks, and holds the answer back
// until it is written (State::DeferAnswer). False when the file cannot be
// made: the player is told as SAVE tells it, at once.
bool saveLater(State& s) {
  auto prepared = std::make_shared<PreparedSave>();
  if (!MarshalSave(*s.actor, *prepared)) {
    SendSaveAnswer(*s.msg.Actor, false);
    return false;
  }
  auto written = std::make_shared<bool>(false);
  s.DeferAnswer([prepared, written] { *written = WritePrepared(*prepared); },
                [written](message::Buffer& actor) {
                  SendSaveAnswer(actor, *written);
                  actor.SendGood("You leave this world behind.");
                });
  return true;
}

}  // namespace

void Quit(State& s) {
  // Players quit; anything else leaves the world only when HIT kills it (and
  // then there is a killer). A zone's script giving QUIT to an item would
  // take it out of every inventory for good, never reset.
  const bool killed = s.participant != nullptr;
  if (!killed && !attr::FindPlayer(*s.actor).Found()) return;
  if (!LockOrigins(s, *s.actor)) return;

  has::Inventory& inventory = attr::FindInventory(*s.actor);
  if (inventory.Found()) {
    suspendResets(inventory);
    dispose(s, inventory);
  }
  // A player's own QUIT writes its file on the blocking pool once the locks
  // are let go, and hears the outcome and its farewell only when the file
  // is on disk; QUIT run by HIT, a script or where nothing can be handed
  // off saves here, as SAVE would.
  bool later = false;
  if (!killed && !s.scripting && s.runner != nullptr) {
    later = saveLater(s);
  } else {
    s.scriptActor("SAVE");
  }
  attr::FindPlayer(*s.actor).SetPromptStyle(has::PromptStyle::kNone);
  attr::FindHealth(*s.actor).AutoUpdate(false);

  if (s.where) {
    // Someone who quits or whose link drops is seen to leave.
    const std::string name = attr::FindName(*s.actor).Text("someone");
    const std::string farewell =
        killed ? name +
                     " gives a strangled cry of 'Bye Bye', slowly fades away "
                     "and is gone."
               : text::TitleFirst(name) + " leaves the world.";
    s.msg.Participant->SendInfo(farewell);
    s.msg.Observer->SendInfo(farewell);
    s.where->Disable(*s.actor);
    s.where->Remove(*s.actor);
  }
  if (!later) s.msg.Actor->SendGood("You leave this world behind.");
  stats::Players().Remove(*s.actor);
  ForgetHelpHint(*s.actor);
  s.ok = true;
}

}  // namespace tarnway::cmd
