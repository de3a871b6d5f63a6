// Bans: a character banned from logging in, or an address (one address or a
// CIDR block) whose connections are refused before the greeting. Each ban
// may run out (Until) and says who set it and why. The list lives in
// DataDir/bans.wrj, one record a ban, written whole to a temporary file
// that is flushed to disk and renamed over the old one, so a crash leaves
// the old list or the new one, never half of one. A ban that has run out
// no longer counts and is dropped from the file at its next writing.
//
// BanList is thread-safe: one mutex guards the list and is never held
// while the disk works; Save writes one snapshot at a time, in order.
//
//   admin::Bans().Add(ban);       // in memory at once
//   admin::Bans().Save();         // then on disk (the blocking pool)
//   if (auto b = admin::Bans().AddressBan("192.0.2.7")) ...refuse...
#ifndef TARNWAY_ADMIN_BANS_H_
#define TARNWAY_ADMIN_BANS_H_

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "admin/networks.h"
#include "sync/mutex.h"

namespace tarnway::admin {

using std::chrono::sys_seconds;

struct Ban {
  enum class Kind { kCharacter, kAddress };
  Kind kind = Kind::kCharacter;
  // The character's name as the ban gave it, or the block as text
  // ("192.0.2.0/24", "192.0.2.7").
  std::string target;
  std::string by;      // the admin who set it
  std::string reason;  // may be empty
  sys_seconds since{};
  std::optional<sys_seconds> until;  // none: until lifted
  // kAddress: the block the target reads as.
  Networks::Block block;

  bool Expired(sys_seconds now) const { return until && *until <= now; }
  // Whether the ban is of this kind and target (names in any case).
  bool Is(Kind k, std::string_view what) const;

  bool operator==(const Ban&) const;
};

// "character" or "address", as the file writes the kind.
std::string_view KindName(Ban::Kind kind);

// What a refused login or connection is told of the ban, one line: "This
// character is banned from this server until Sat, 09 Jan 2027 21:00:00
// +0000: spamming." (for an address "Connections from your address are
// banned ..."), the date and the reason only when there are.
std::string BanNotice(const Ban& ban);

// The ban file's text for the bans: a comment, then one record each.
std::string BanFileText(const std::vector<Ban>& bans);
// The bans of a file's text. A record that does not read (no kind, no
// target, an address that does not parse) is logged and left out.
std::vector<Ban> ParseBanFile(std::string_view text);

// DataDir/bans.wrj.
std::filesystem::path BanFilePath();

class BanList {
 public:
  using Now = std::function<sys_seconds()>;

  // A list kept in `file`; empty: in BanFilePath() of the data directory of
  // the moment, read again when that changes. `now` gives the time bans
  // run out against.
  explicit BanList(std::filesystem::path file = {}, Now now = nullptr);
  BanList(const BanList&) = delete;
  BanList& operator=(const BanList&) = delete;

  // The ban in force on the character (name in any case), or none.
  std::optional<Ban> CharacterBan(std::string_view name);
  // The ban in force whose block holds the address (no port, no brackets),
  // or none.
  std::optional<Ban> AddressBan(std::string_view address);
  // Every ban in force, in the order they were set.
  std::vector<Ban> List();

  // Adds the ban, replacing one of the same kind and target; true when it
  // replaced one. In memory only: Save writes it.
  bool Add(Ban ban);
  // Lifts the ban of the kind and target; the ban lifted, or none when
  // there was none in force.
  std::optional<Ban> Remove(Ban::Kind kind, std::string_view target);

  // Writes the list (without the bans run out) to the file; false, with
  // the reason logged, when it could not be written (the old file is left
  // whole). Waits on the disk: not on an I/O thread.
  bool Save();

 private:
  void loadIfNeeded() REQUIRES(mu_);
  std::filesystem::path path() const REQUIRES(mu_);
  // Logs each ban that has run out, once.
  void noteExpired(sys_seconds now) REQUIRES(mu_);

  const std::filesystem::path fixed_;
  const Now now_;
  sync::Mutex save_mu_;  // taken before mu_: one Save at a time, in order
  sync::Mutex mu_;
  std::filesystem::path loaded_ GUARDED_BY(mu_);
  bool loaded_once_ GUARDED_BY(mu_) = false;
  struct Entry {
    Ban ban;
    bool expiry_logged = false;
  };
  std::vector<Entry> entries_ GUARDED_BY(mu_);
};

// The process's list, in the data directory of the configuration.
BanList& Bans();

// How #BAN learns whether a character it is not given online exists: the
// front end's name index, installed at start-up. Without one only
// characters in the connection list are known.
void SetCharacterLookup(std::function<bool(std::string_view name)> known);
// Whether a character of the name (any case) exists.
bool CharacterKnown(std::string_view name);

// Writes the bytes to `path` the crash-safe way: a temporary file beside
// it, flushed to disk, renamed over it, and the directory synced. False,
// with the reason in *error, when any step failed (the old file is left
// whole, the temporary file removed). The file is made with `mode`, or
// with the mode of player files when it is negative.
bool WriteFileDurably(const std::filesystem::path& path, std::string_view bytes,
                      std::string* error, int mode = -1);

}  // namespace tarnway::admin

#endif  // TARNWAY_ADMIN_BANS_H_
