// Putting a new password into a player file: the login's upgrade of an
// older hash and the operators' --set-password both go through here, so a
// file gets the new form one way only. Only the account record's PASSWORD
// (and the SALT the older form needed) change; the character and what it
// carries are written back as they were read. Files are written as SAVE
// writes them (a temporary file flushed, then renamed). Thread-safe; slow
// (hashing, the disk): the blocking pool or a command-line tool only.
#ifndef TARNWAY_FRONTEND_SET_PASSWORD_H_
#define TARNWAY_FRONTEND_SET_PASSWORD_H_

#include <string_view>

#include "recordjar/recordjar.h"

namespace tarnway::frontend {

// Puts the stored hash into the account record (a record as Read gives it)
// and drops its SALT, which only the older form used.
void StorePassword(recordjar::Record& account_record, std::string_view stored);

// Writes the jar as the player file of the stem; false, with the reason
// logged, when it could not be written (the old file is left whole).
bool WritePlayerJar(std::string_view stem, const recordjar::Jar& jar);

enum class SetPasswordResult {
  kSet,
  kNoAccount,  // no player file for the stem, or it cannot be read
  kDamaged,    // the file has no account record and character
  kHashFailed,
  kWriteFailed,
};

// Gives the account of the stem the password, in the Argon2id form, in its
// player file under the data directory. A character of that account in the
// game of a running server keeps the old hash in memory and writes it back
// at its next save: use it while the account is not logged in.
SetPasswordResult SetAccountPassword(std::string_view stem,
                                     std::string_view password);

}  // namespace tarnway::frontend

#endif  // TARNWAY_FRONTEND_SET_PASSWORD_H_
