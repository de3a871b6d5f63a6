// Small worlds for the command tests: locations with exits, players whose
// connection is a recording writer, and items. Header only; owned by each
// test.
#ifndef TARNWAY_TESTS_CMD_WORLD_H_
#define TARNWAY_TESTS_CMD_WORLD_H_

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "attr/alias.h"
#include "attr/exits.h"
#include "attr/inventory.h"
#include "attr/locate.h"
#include "attr/name.h"
#include "attr/player.h"
#include "attr/thing.h"
#include "has/writer.h"
#include "testing/recording_writer.h"

namespace tarnway::cmd::testing {

// The prompt a new player's Write adds (brief style, no health).
inline constexpr std::string_view kPrompt = "\x1b[35m>";

using RecordingWriter = ::tarnway::testing::RecordingWriter;

inline has::ThingPtr NewLocation(std::string name) {
  return attr::NewThingWith(attr::NewName(std::move(name)),
                            attr::NewInventory(), attr::NewExits());
}

inline has::InventoryPtr Inv(const has::ThingPtr& thing) {
  return attr::FindInventory(*thing).Ptr();
}

// Puts the Thing into the location, in play.
inline void Place(const has::ThingPtr& thing, const has::ThingPtr& where) {
  has::Inventory& inv = attr::FindInventory(*where);
  inv.Add(thing);
  inv.Enable(*thing);
}

// A player named `name` (alias the name in upper case) writing to `out`.
inline has::ThingPtr NewPlayer(std::string name,
                               const std::shared_ptr<has::Writer>& out) {
  std::string alias = name;
  return attr::NewThingWith(attr::NewName(std::move(name)),
                            attr::NewAlias({std::string_view(alias)}),
                            attr::NewPlayer(out), attr::NewInventory());
}

inline has::ThingPtr NewItem(std::string name, std::string alias) {
  return attr::NewThingWith(attr::NewName(std::move(name)),
                            attr::NewAlias({std::string_view(alias)}));
}

// Where the Thing is now.
inline has::InventoryPtr WhereIs(const has::ThingPtr& thing) {
  return attr::FindLocate(*thing).Where();
}

}  // namespace tarnway::cmd::testing

#endif  // TARNWAY_TESTS_CMD_WORLD_H_
