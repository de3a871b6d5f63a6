// Reading an account's player file for login: the whole file as a
// record-jar, with the open and close failures told apart as the login
// answers them. The layout and the rebuilding of the character are in
// cmd/player_file.h. Thread-safe.
#ifndef TARNWAY_FRONTEND_PLAYER_FILE_H_
#define TARNWAY_FRONTEND_PLAYER_FILE_H_

#include <string>
#include <string_view>

#include "recordjar/recordjar.h"

namespace tarnway::frontend {

struct PlayerFile {
  enum class Status { kOk, kOpenFailed, kCloseFailed };
  Status status = Status::kOk;
  std::string error;  // the system's reason when not kOk
  recordjar::Jar jar;
};

// Reads the player file of the account stem (DataDir/players/<stem>.wrj)
// with "description" as the free-text field. SAVE replaces files by
// renaming, so the file read is always a whole one.
PlayerFile ReadPlayerFile(std::string_view stem);

// The character's name in the file's second record (its own), or empty.
std::string CharacterName(const PlayerFile& file);

}  // namespace tarnway::frontend

#endif  // TARNWAY_FRONTEND_PLAYER_FILE_H_
