// The login states of the front end: the account ID prompt (which also leads
// to account creation or out of the server) and the password prompt, which
// checks the password against the account's player file (on the blocking
// pool: the hash is slow on purpose), makes sure the account is not in use,
// upgrades a hash of the older form, rebuilds the character and leads to
// the main menu.
// Owned through the step the front end holds; the connection's thread only.
#ifndef TARNWAY_FRONTEND_LOGIN_H_
#define TARNWAY_FRONTEND_LOGIN_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "frontend/frontend.h"

namespace tarnway::frontend {

struct PlayerFile;
struct LoginAttempt;

class Login : public std::enable_shared_from_this<Login> {
 public:
  // `fe` outlives the state: it holds the state through its step.
  explicit Login(Frontend& fe) : fe_(fe) {}

  // Sends the account ID prompt and installs accountProcess.
  void accountDisplay();
  // Sends the password prompt and installs passwordProcess.
  void passwordDisplay();

 private:
  void accountProcess();
  // A resume line (has/resume_line.h) at the account ID prompt: a token of
  // the web client redeemed (frontend/resume_tokens.h) takes the user back
  // into the game; any other is told, logged, and the login goes on.
  void resumeProcess(std::string_view token);
  void passwordProcess();
  // The rest of passwordProcess, once the blocking pool has read the file
  // and checked the password against it; releases is the account's
  // Releases() from before the read.
  void passwordCheck(const std::shared_ptr<LoginAttempt>& attempt,
                     uint64_t releases);
  // The account is this login's: a stale hash is replaced in the file
  // first, then the user is admitted.
  void welcome(const std::shared_ptr<LoginAttempt>& attempt);
  // The character is made from the file and the user goes to the main menu.
  void admit(const PlayerFile& file);
  // Answers a failed login with the red text and starts a new login.
  void refuse(std::string_view text);
  // A wrong password or unknown account ID: counted for the connection and
  // its address; the third of a connection closes it.
  void wrong();
  // The connection's remote address, or empty.
  std::string peer() const;

  Frontend& fe_;
  std::string account_;  // the stem of the account ID entered
};

}  // namespace tarnway::frontend

#endif  // TARNWAY_FRONTEND_LOGIN_H_
