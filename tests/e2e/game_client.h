// A player's side of whole-server tests, on top of TcpClient: create an
// account, log in, enter the game, and tell the answers of the player's own
// commands from what others do. A GameClient belongs to one thread.
#ifndef TARNWAY_E2E_GAME_CLIENT_H_
#define TARNWAY_E2E_GAME_CLIENT_H_

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/support/tcp_client.h"

namespace tarnway::e2e {

using namespace std::chrono_literals;

// Every write of the server ends with the magenta prompt: the front end's
// "\x1b[35m>" and the game's "\x1b[35mH:..\x1b[35m>" alike.
inline constexpr std::string_view kPromptEnd = "\x1b[35m>";

// Whether a write in the game tells what others did: observer messages open
// with a line feed (after a colour reset at most); the answer to the
// player's own command never does.
bool IsNotice(std::string_view write);

// The log messages (TestServer::LogMessages) of connection `seq`, without
// their "[seq] " prefix, in order.
std::vector<std::string> ConnectionLines(
    const std::vector<std::string>& messages, uint64_t seq);

struct Account {
  std::string id;
  std::string password;
  std::string name;  // letters only
};

// An account whose ID, password and name come from `n` and a per-run tag,
// so runs never meet each other's files.
Account MakeAccount(int n, std::string_view tag);

class GameClient {
 public:
  using Deadline = std::chrono::milliseconds;
  static constexpr Deadline kStep = 30s;  // generous: CI may have 2 cores

  explicit GameClient(uint16_t port) : tcp_(port) {}

  TcpClient& Tcp() { return tcp_; }
  // Why the last step failed: what was expected and what came.
  const std::string& Error() const { return error_; }
  // Others' messages skipped while waiting for own answers.
  int64_t Notices() const { return notices_; }

  // Reads the greeting up to the account ID prompt.
  bool Greeted(Deadline d = kStep);
  // From the account ID prompt through every step of account creation to
  // the main menu.
  bool Create(const Account& account, Deadline d = kStep);
  // kResumed: the login took the character over from a connection of the
  // account still open, and the client is in the game where it stood.
  enum class LoginResult { kOk, kInUse, kResumed, kFailed };
  // From the account ID prompt to the main menu; kInUse leaves the client
  // at the account ID prompt again.
  LoginResult Login(const Account& account, Deadline d = kStep);
  // From the main menu into the game; returns the first look.
  std::optional<std::string> Enter(Deadline d = kStep);
  // Sends a command and returns its answer, skipping others' messages.
  std::optional<std::string> Command(std::string_view line, Deadline d = kStep);
  // QUIT in the game, back to the main menu.
  bool Quit(Deadline d = kStep);
  // "0" in the main menu; true when the server says goodbye and closes.
  bool Leave(Deadline d = kStep);

  // The next write, up to and including its prompt.
  std::optional<std::string> NextWrite(Deadline d = kStep);

 private:
  // Sends the line and reads through the write that holds `want`; a red
  // text on the way fails the step.
  bool step(std::string_view line, std::string_view want, Deadline d);
  // Reads through the write that holds `want`.
  std::optional<std::string> through(std::string_view want, Deadline d);
  bool failed(std::string what);

  TcpClient tcp_;
  std::string error_;
  int64_t notices_ = 0;
};

}  // namespace tarnway::e2e

#endif  // TARNWAY_E2E_GAME_CLIENT_H_
