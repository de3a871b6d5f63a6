/*
 * Replaces the password in a player file by reading the whole jar, changing its first record in
 * memory and writing all the records back. A failed read or hash returns before anything is
 * written.
 */
#include "frontend/set_password.h"

#include <optional>
#include <sstream>
#include <string>

#include "cmd/player_file.h"
#include "cmd/save.h"
#include "frontend/password_hash.h"
#include "frontend/player_file.h"

namespace tarnway::frontend {

void StorePassword(recordjar::Record& account_record, std::string_view stored) {
  account_record["PASSWORD"] = std::string(stored);
  account_record.erase("SALT");
}

bool WritePlayerJar(std::string_view stem, const recordjar::Jar& jar) {
  std::ostringstream bytes;
  recordjar::Write(jar, bytes, cmd::kPlayerFreeText);
  return cmd::WritePrepared({std::string(stem), std::move(bytes).str()});
}

SetPasswordResult SetAccountPassword(std::string_view stem,
                                     std::string_view password) {
  PlayerFile file = ReadPlayerFile(stem);
  if (file.status != PlayerFile::Status::kOk) {
    return SetPasswordResult::kNoAccount;
  }
  // The first record is the account's and at least one more must follow it; the check also keeps
  // front() below off an empty jar.
  if (file.jar.size() < 2) return SetPasswordResult::kDamaged;
  std::optional<std::string> stored = HashPassword(password);
  if (!stored) return SetPasswordResult::kHashFailed;
  StorePassword(file.jar.front(), *stored);
  return WritePlayerJar(stem, file.jar) ? SetPasswordResult::kSet
                                        : SetPasswordResult::kWriteFailed;
}

}  // namespace tarnway::frontend
