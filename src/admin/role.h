// The admin role: the characters named in Admin.Characters (names separated
// by spaces, matched without regard to case) are admins. Their "#" commands
// are refused to everyone else with the answer an unknown word gets. The
// setting is read where asked, so a configuration loaded again (a reboot)
// takes effect at once. Thread-safe: the settings are read-only while
// players are served.
//
//   if (!admin::IsAdmin(*s.actor)) { ...answer as for an unknown word... }
#ifndef TARNWAY_ADMIN_ROLE_H_
#define TARNWAY_ADMIN_ROLE_H_

#include <string>
#include <string_view>
#include <vector>

#include "has/thing.h"

namespace tarnway::admin {

// Whether the Thing is a player's character named in Admin.Characters.
// Creatures, items and locations are never admins.
bool IsAdmin(const has::Thing& player);

// Whether the character name (any case) is in Admin.Characters.
bool IsAdminName(std::string_view name);

// The names of Admin.Characters as written, in order, each once.
std::vector<std::string> AdminNames();

// Whether Admin.Characters names anyone: then the "#" debug and dump words
// are for admins only too.
bool AdminsNamed();

}  // namespace tarnway::admin

#endif  // TARNWAY_ADMIN_ROLE_H_
