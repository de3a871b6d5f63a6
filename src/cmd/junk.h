// Junking, shared by JUNK and by the commands that junk Things themselves
// (QUIT gives up what a player cannot keep, HIT what a kill leaves): asking
// for the locks of the places the Things go back to, the JUNK vetoes of what
// is inside a Thing, disposing of a Thing, and the inventory in which the
// scripted $CLEANUP and $RESET that follow on work. Owned by the command's
// thread; they need the locks of the command's current pass, as each says.
//
//   if (!LockOrigins(s, *thing)) return;  // runs again with the origins held
//   ...
//   Dispose(thing);
#ifndef TARNWAY_CMD_JUNK_H_
#define TARNWAY_CMD_JUNK_H_

#include "has/inventory.h"
#include "has/thing.h"
#include "has/thing_ptr.h"

namespace tarnway::cmd {

class State;

// Asks for the lock of the origin of the Thing and of every Thing in the
// contents and the disabled list of its inventory, at any depth, all in
// one pass. False when any lock was asked for: the handler must then return
// at once. True when every one is held. Requires the lock of the place where
// the Thing is.
bool LockOrigins(State& s, const has::Thing& thing);

// True when something inside the Thing (the contents of its inventory, at
// any depth) vetoes JUNK by the actor. Requires the lock of the place where
// the Thing is.
bool Vetoed(const has::Thing& actor, const has::Thing& thing);

// Disposes of the Thing and, first, of everything inside it: its timed
// behaviours are called off and its body lets go of everything. A Thing
// with an origin that is not a spawned copy goes back there out of play and
// its reset is started (a "$RESET" at once for one without a Reset); any
// other Thing is taken out of the world and freed. Whoever carries the
// Thing lets go of it too. Requires the locks of where the Thing is and of
// every origin (LockOrigins).
void Dispose(const has::ThingPtr& thing);

// The inventory of the actor of "$CLEANUP <uid>" and "$RESET <uid>" (the
// Thing whose inventory holds the item or is its origin), once its lock is
// held. Null when there is nothing to do (the actor freed, no UID, no
// inventory) and when its lock was asked for: the handler must then return
// at once.
has::Inventory* ScriptedInventory(State& s);

}  // namespace tarnway::cmd

#endif  // TARNWAY_CMD_JUNK_H_
