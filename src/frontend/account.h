// The account creation states of the front end: account ID, password twice
// (hashed with Argon2id on the blocking pool once the two agree), character
// name and gender; then the ID is reserved under the accounts
// mutex, the player file is written by SAVE on the blocking pool outside it,
// and the user lands in the main menu, logged in. Owned
// through the step the front end holds; the connection's thread only.
#ifndef TARNWAY_FRONTEND_ACCOUNT_H_
#define TARNWAY_FRONTEND_ACCOUNT_H_

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "frontend/frontend.h"
#include "frontend/secret.h"
#include "has/thing_ptr.h"

namespace tarnway::frontend {

// Whether a character name is made only of the letters a-z and A-Z (the
// pattern ^[a-zA-Z]+$).
bool VerifyName(std::string_view name);

class Account : public std::enable_shared_from_this<Account> {
 public:
  // `fe` outlives the state: it holds the state through its step.
  explicit Account(Frontend& fe) : fe_(fe) {}
  // Wipes the confirmation digest and its salt.
  ~Account();

  // Explains what an account ID is, then asks for one.
  void explainAccountDisplay();

 private:
  template <void (Account::*Process)()>
  void install();

  void newAccountDisplay();
  void newAccountProcess();
  void newPasswordDisplay();
  void newPasswordProcess();
  void confirmPasswordDisplay();
  void confirmPasswordProcess();
  // The rest of confirmPasswordProcess, once the blocking pool has hashed
  // the password (nothing when it could not).
  void passwordHashed(std::optional<std::string> stored);
  void nameDisplay();
  void nameProcess();
  void genderDisplay();
  void genderProcess();
  // An empty line cancels: true when it did.
  bool cancelled();
  // Creates the account and its character, or says the ID is taken.
  void write();
  // The rest of write, once the file is written (or not).
  void created(const has::ThingPtr& player, bool saved);

  Frontend& fe_;
  std::string account_;  // the stem of the new account ID
  // Until the password is confirmed: SHA-512 of confirm_salt_ followed by
  // the password, never stored.
  Digest confirm_{};
  std::string confirm_salt_;
  std::string stored_;  // the stored hash (Argon2id) once confirmed
  std::string name_;
  std::string gender_;  // "MALE" or "FEMALE"
};

}  // namespace tarnway::frontend

#endif  // TARNWAY_FRONTEND_ACCOUNT_H_
