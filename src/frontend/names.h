// The index of character names across all accounts: a name belongs to one
// account, whatever its case. It is kept in DataDir/player_names.wrj (one
// record a name: Name and Account). A new name is appended as one record
// (so the n-th name costs one small write, not a rewrite of n); the file is
// written whole, to a temporary file renamed over it, only when it is
// rebuilt from the player files because it is missing. It survives restarts
// and a record cut short by a crash is skipped when read. Player files that
// share a name from before the index still load; only new names are checked.
// Thread-safe: one mutex, taken after the accounts mutex where both are held.
#ifndef TARNWAY_FRONTEND_NAMES_H_
#define TARNWAY_FRONTEND_NAMES_H_

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "sync/mutex.h"

namespace tarnway::frontend {

class NameIndex {
 public:
  NameIndex() = default;
  NameIndex(const NameIndex&) = delete;
  NameIndex& operator=(const NameIndex&) = delete;

  // Whether another account than `stem` has the name (any case).
  bool Taken(std::string_view name, std::string_view stem);
  // Gives the name to the account unless another has it; true when it is
  // the account's now. The index file is written before it returns; a
  // failure to write it is logged and the name is still the account's for
  // as long as the server runs.
  bool Reserve(std::string_view name, std::string_view stem);

 private:
  // Reads the index of the configured data directory, or rebuilds it from
  // the player files, the first time and whenever DataDir changes.
  void load() REQUIRES(mu_);
  void write() REQUIRES(mu_);
  void append(const std::string& name, std::string_view stem) REQUIRES(mu_);

  sync::Mutex mu_;
  std::string dir_ GUARDED_BY(mu_);
  bool loaded_ GUARDED_BY(mu_) = false;
  std::map<std::string, std::string, std::less<>> owners_
      GUARDED_BY(mu_);  // lower-case name -> account stem
};

// The process's index.
NameIndex& Names();

// DataDir/player_names.wrj.
std::filesystem::path NameIndexPath();

}  // namespace tarnway::frontend

#endif  // TARNWAY_FRONTEND_NAMES_H_
