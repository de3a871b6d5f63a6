// The player file in memory: the record-jar Jar that SAVE writes for a
// player (the account record, the character, then the collectable Things it
// carries, depth first) and the character rebuilt from such a file at
// login. The file on disk is named by the account stem in the "players"
// directory under the data directory. Building a Jar requires the lock of
// the player's location (or that nothing else can reach the player);
// AssemblePlayer works on Things nothing else can reach. Owned by the
// calling thread.
//
//   recordjar::Jar jar = cmd::PlayerJar(*player);     // SAVE
//   ...
//   has::ThingPtr character = cmd::AssemblePlayer(    // login
//       std::span(jar).subspan(1));
#ifndef TARNWAY_CMD_PLAYER_FILE_H_
#define TARNWAY_CMD_PLAYER_FILE_H_

#include <filesystem>
#include <span>
#include <string_view>

#include "has/thing.h"
#include "recordjar/recordjar.h"

namespace tarnway::cmd {

// The free-text field of player files.
inline constexpr std::string_view kPlayerFreeText = "description";
// The field of the character's record that names where it was saved in the
// game: "ZONE:LOCATION", the references of its zone and of the location.
inline constexpr std::string_view kPlayerLocation = "location";

// DataDir/players/<stem><extension>, e.g. (stem, ".wrj").
std::filesystem::path PlayerFilePath(std::string_view stem,
                                     std::string_view extension);

// The player's file as records: its account record, its own record, then
// for each collectable Thing in its inventory (contents, then disabled)
// that Thing's record followed by those of its own collectable contents.
// Every "inventory", "holding", "wearing" and "wielding" field names only
// Things that have a record here. A player in a location of a zone (not The
// Void) gets its "location" field, and that location is remembered as where
// it enters the game again (SavedPlaces). Runs no save hooks (SAVE does that
// first).
recordjar::Jar PlayerJar(const has::Thing& player);

// Drops from every "inventory", "holding", "wearing" and "wielding" field of
// the jar the entries (with or without a leading "!") whose ref is not the
// "ref" of a record of the jar.
void FixInventory(recordjar::Jar& jar);

// The character from the records after a file's account record: the first
// is the character, the others what it carries, linked through their
// INVENTORY fields. The result is a fresh copy with new UIDs, origins set
// and load hooks run, with the alias PLAYER, a Health and a Body (the
// player defaults when the file had none); it has no Player attribute.
// `first_record` is the file position of records[0], for log lines. Null
// when there are no records. The location the character's record names,
// when it is still loaded, is remembered as where it enters the game
// (SavedPlaces); entering checks it again. A Thing named in more than one
// inventory, or an inventory naming the character, is placed once, never in a
// cycle.
has::ThingPtr AssemblePlayer(std::span<const recordjar::Record> records,
                             int first_record = 1);

}  // namespace tarnway::cmd

#endif  // TARNWAY_CMD_PLAYER_FILE_H_
