// Saving a player outside the command loop. Account creation writes the
// file of a character that is in no location yet, and the command loop
// drops every command of an actor in no location, so SavePlayer runs SAVE
// for such a character itself. Thread-safe for a character nothing else can
// reach; for one in the world it is Parse of "SAVE".
#ifndef TARNWAY_CMD_SAVE_H_
#define TARNWAY_CMD_SAVE_H_

#include <cstdint>
#include <optional>
#include <string>

#include "has/thing.h"
#include "has/thing_ptr.h"
#include "message/buffer.h"

namespace tarnway::cmd {

// Runs SAVE for the player: its file is written and its answer ("You have
// been saved." or the failure text) delivered to it at once, with the
// prompt. A player in a location goes through the command loop as if it had
// typed SAVE; one in no location is saved without any lock, since nothing
// else can reach it. Nothing for a null player.
void SavePlayer(const has::ThingPtr& player);

// Writes the file of a new character, in no location, that nothing else can
// reach: true when the file is written, and the character is told as SAVE
// tells it; false when not (the reason logged, the character told nothing),
// or for a null Thing or one that is no player.
bool SaveNewPlayer(const has::ThingPtr& player);

// A player's file made ready to write: the account stem that names it and
// the whole content.
struct PreparedSave {
  std::string stem;
  std::string bytes;
};

// Makes the player's file as SAVE does (its save hooks run, then its
// records) into `out`: false, with the reason logged, when its account
// cannot name a file. Requires the lock of where the player is; never waits
// on the disk. For a handler that writes the file later with WritePrepared
// (QUIT).
bool MarshalSave(has::Thing& player, PreparedSave& out);

// SAVE's answer to the player for the outcome of writing its file: "You
// have been saved." or the failure text, added to the player's buffer.
void SendSaveAnswer(message::Buffer& actor, bool saved);

// Makes the player's file under the lock of the player's location
// (UnderActorLocks), and returns it with every lock released. Nothing for a
// null Thing, one that is no player or in no location, or an account that
// cannot name a file (logged). The player is told nothing. Thread-safe; never
// waits on the disk.
std::optional<PreparedSave> PrepareSave(const has::ThingPtr& player);

// Writes a prepared file as SAVE does (a temporary file flushed to disk,
// then renamed over the old one) and logs "Player saved: <stem>.wrj"; false
// after logging the failure, the old file left whole. Holds no location
// lock, so it may run on any thread that can wait on the disk; two saves of
// one player never write at the same time. Thread-safe.
bool WritePrepared(const PreparedSave& save);

// How many files WritePrepared has written since the process started (a
// player's SAVE, QUIT, autosave). Thread-safe.
uint64_t FilesWritten();

// PrepareSave, then WritePrepared: the autosave and shutdown save of a
// player in the game, told nothing. True when the file was written.
// Thread-safe.
bool SaveQuietly(const has::ThingPtr& player);

// Removes every regular "*.tmp" file in DataDir/players, with a log line
// each: what a save killed before its rename left behind, which holds a
// password hash and salt and is never read. Call at start-up, before any
// save can run; returns how many were removed. Failures are logged.
int RemoveLeftoverSaves();

}  // namespace tarnway::cmd

#endif  // TARNWAY_CMD_SAVE_H_
