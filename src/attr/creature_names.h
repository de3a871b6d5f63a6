// The words creatures and other person-like Things of the world answer to
// (their aliases), which no new character may take as a name: a player
// named Marta would read as Old Marta the landlady. A Thing is person-like
// when it has a Body, Health or a Gender and is no player. Filled as the
// zones load, read when a character is named. Thread-safe.
#ifndef TARNWAY_ATTR_CREATURE_NAMES_H_
#define TARNWAY_ATTR_CREATURE_NAMES_H_

#include <string_view>

#include "has/thing.h"

namespace tarnway::attr {

// Files the Thing's aliases when it is person-like; nothing otherwise.
void AddCreatureNames(const has::Thing& thing);
// Whether a person-like Thing answers to the name (any case).
bool IsCreatureName(std::string_view name);
// Forgets every name filed (tests, and a world loaded afresh).
void ClearCreatureNames();

}  // namespace tarnway::attr

#endif  // TARNWAY_ATTR_CREATURE_NAMES_H_
