// The process-wide set of account file stems in use: an account enters it
// when it logs in or is created and leaves it when its front end closes. It
// is the one guard against an account being played twice at once. One mutex
// serialises everything; account creation holds it (Hold) only to check
// that the ID is free and reserve it, never through the save. Thread-safe.
#ifndef TARNWAY_FRONTEND_ACCOUNTS_H_
#define TARNWAY_FRONTEND_ACCOUNTS_H_

#include <mutex>
#include <set>
#include <string>
#include <string_view>

namespace tarnway::frontend {

class AccountSet {
 public:
  AccountSet() = default;
  AccountSet(const AccountSet&) = delete;
  AccountSet& operator=(const AccountSet&) = delete;

  // The held mutex; the *Held operations need it.
  using Held = std::unique_lock<std::mutex>;
  Held Hold() { return Held(mu_); }
  bool InUseHeld(const Held& held, std::string_view stem) const;
  void AddHeld(const Held& held, std::string stem);
  void RemoveHeld(const Held& held, std::string_view stem);

  // Adds the stem unless it is in use; true when it was added.
  bool TryAdd(std::string stem);
  // Takes the stem out; nothing for an empty or unknown stem.
  void Remove(std::string_view stem);
  bool InUse(std::string_view stem);

 private:
  std::mutex mu_;
  std::set<std::string, std::less<>> stems_;  // GUARDED_BY(mu_)
};

// The process's set.
AccountSet& Accounts();

}  // namespace tarnway::frontend

#endif  // TARNWAY_FRONTEND_ACCOUNTS_H_
