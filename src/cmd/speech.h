// Helpers of the speech commands: the locations within a few moves of the
// actor's location, whose players hear muffled speech, the listener a TELL
// or WHISPER names, and the message as typed. Require the locks of the
// command's current pass; owned by the command's thread.
#ifndef TARNWAY_CMD_SPEECH_H_
#define TARNWAY_CMD_SPEECH_H_

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "has/inventory.h"
#include "has/thing_ptr.h"

namespace tarnway::cmd {

class State;

// Ring 0 is the actor's location, ring n the locations n moves away
// (repeats within a ring possible).
using Rings = std::vector<std::vector<has::InventoryPtr>>;

// The rings within `radius` moves of the actor's location. Asks for the
// lock of every location in them that the command does not hold yet and
// then answers false: the handler must return at once. True when every one
// is held. Needs s.where.
bool HoldNearby(State& s, int radius, Rings& rings);

// The observer buffers of the ring's locations (silent ones for crowds).
// Empty for a ring past the last.
void TellRing(State& s, const Rings& rings, size_t ring, std::string_view text);

// The player here that the first of s.words names: of all players here
// (the actor too) with that alias, the last in the location's order. None
// without words or when nobody has it.
has::ThingPtr FindListener(const State& s);

// The player in the game other than the actor whose name, upper-cased, is
// `word`; the first in the player list. None when nobody is called so.
// Reads the player list (its own lock) and names only.
has::ThingPtr FindPlayerInGame(const State& s, std::string_view word);

// Tells the message to a player in the game wherever it is, privately:
// the actor and the listener are told, nobody else hears it, and the
// listener can REPLY. Sets s.participant and `ok`.
void TellAfar(State& s, const has::ThingPtr& listener,
              std::string_view message);

// The words as typed after the listener's word: everything up to and
// including the first typed word that, upper-cased, is the first of
// s.words is dropped, the rest joined with single spaces.
std::string MessageAfterListener(const State& s);

// The words joined with single spaces.
std::string JoinWords(std::span<const std::string> words);

}  // namespace tarnway::cmd

#endif  // TARNWAY_CMD_SPEECH_H_
