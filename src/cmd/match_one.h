// The one Thing that EXAMINE and READ work on: the words matched against
// what is in the actor's location, then what the actor carries, with the
// refusals for words that name nothing, too few or more than one Thing.
// Requires the lock of the actor's location; owned by the command's thread.
#ifndef TARNWAY_CMD_MATCH_ONE_H_
#define TARNWAY_CMD_MATCH_ONE_H_

#include <string_view>

#include "has/thing_ptr.h"

namespace tarnway::cmd {

class State;

// The Thing s.words name, or none after telling the actor why not (red):
// "You see no '...' to <verb>.", "There are not that many '...' to
// <verb>." or "You can only <verb> one thing at a time.". Needs words.
has::ThingPtr MatchOne(State& s, std::string_view verb);

}  // namespace tarnway::cmd

#endif  // TARNWAY_CMD_MATCH_ONE_H_
