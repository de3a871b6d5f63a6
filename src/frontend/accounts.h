// The process-wide set of account file stems in use: an account enters it
// when it logs in or is created and leaves it when its front end closes. It
// is the one guard against an account being played twice at once. One mutex
// serialises everything; account creation holds it (Mu, then the *Held
// operations) only to check that the ID is free and reserve it, never
// through the save. Thread-safe.
//
//   AccountSet& accounts = Accounts();
//   sync::MutexLock lock(accounts.Mu());
//   if (!accounts.InUseHeld(stem)) accounts.AddHeld(stem);
#ifndef TARNWAY_FRONTEND_ACCOUNTS_H_
#define TARNWAY_FRONTEND_ACCOUNTS_H_

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "has/thing_ptr.h"
#include "has/writer.h"
#include "sync/mutex.h"

namespace tarnway::frontend {

// What a logged-in front end leaves where a later login to its account can
// find it: the connection and the character, so that the later login can
// take the character over. Shared by the two front ends' threads.
struct Seat {
  sync::Mutex mu;
  std::shared_ptr<has::Writer> output GUARDED_BY(mu);
  has::ThingPtr player GUARDED_BY(mu);
  // A later login has the character: this front end closes without QUIT.
  bool taken GUARDED_BY(mu) = false;
  // This front end is closing (and quitting): it cannot be taken over.
  bool closing GUARDED_BY(mu) = false;

  bool Taken() {
    sync::MutexLock lock(mu);
    return taken;
  }
};

class AccountSet {
 public:
  AccountSet() = default;
  AccountSet(const AccountSet&) = delete;
  AccountSet& operator=(const AccountSet&) = delete;

  // The set's mutex, for a check and an addition under one hold.
  sync::Mutex& Mu() RETURN_CAPABILITY(mu_) { return mu_; }
  bool InUseHeld(std::string_view stem) const REQUIRES(mu_);
  void AddHeld(std::string stem) REQUIRES(mu_);

  // Adds the stem unless it is in use; true when it was added.
  bool TryAdd(std::string stem) EXCLUDES(mu_);
  // Takes the stem out; nothing for an empty or unknown stem.
  void Remove(std::string_view stem) EXCLUDES(mu_);
  bool InUse(std::string_view stem) EXCLUDES(mu_);

  // A count that moves on whenever an account is freed whose stem shares
  // the stem's stripe (one of a fixed few, so it never grows). A login
  // notes it before it reads the file: if it moved by the time the login
  // has the account, a closing may have written the file meanwhile, and
  // what was read may be the file from before.
  uint64_t Releases(std::string_view stem) EXCLUDES(mu_);

  // The seat filed for a stem in use (none until its front end has a
  // character), and filing one for a stem in use.
  std::shared_ptr<Seat> SeatOf(std::string_view stem) EXCLUDES(mu_);
  void SetSeat(std::string_view stem, std::shared_ptr<Seat> seat) EXCLUDES(mu_);

 private:
  sync::Mutex mu_;
  std::map<std::string, std::shared_ptr<Seat>, std::less<>> stems_
      GUARDED_BY(mu_);
  static constexpr size_t kStripes = 64;
  static size_t stripe(std::string_view stem);
  std::array<uint64_t, kStripes> releases_ GUARDED_BY(mu_) = {};
};

// The process's set.
AccountSet& Accounts();

}  // namespace tarnway::frontend

#endif  // TARNWAY_FRONTEND_ACCOUNTS_H_
