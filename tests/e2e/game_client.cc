/*
 * Plays a scripted player over one TCP connection, moving from the account ID prompt to the menu,
 * into the game and back out. Each method sends a line and reads on to the prompt that ends the
 * server's reply, so calls must follow the dialogue: greeting, then creation or login, then
 * entering, commands, quitting and leaving. Failures go through one helper that stores the error
 * text with the unread bytes. Text set off by other players' actions can arrive between replies
 * and is told apart by its leading line break.
 */
#include "e2e/game_client.h"

#include <algorithm>
#include <utility>

namespace tarnway::e2e {
namespace {

constexpr std::string_view kRed = "\x1b[31m";

// Base-26 letters of n, so names stay within "^[a-zA-Z]+$".
std::string letters(uint64_t n) {
  // Digits are taken from the lowest up and put in front: 0 gives "a", 25 gives "z" and 26 gives
  // "ba". The do-while makes 0 yield a letter instead of an empty string.
  std::string out;
  do {
    out.insert(out.begin(), static_cast<char>('a' + n % 26));
    n /= 26;
  } while (n != 0);
  return out;
}

}  // namespace

bool IsNotice(std::string_view write) {
  constexpr std::string_view kReset = "\x1b[0m";
  // A colour reset may precede the line break, so one is skipped. An empty write, or a reset
  // alone, is not a notice.
  if (write.starts_with(kReset)) write.remove_prefix(kReset.size());
  return !write.empty() && (write[0] == '\n' || write[0] == '\r');
}

std::vector<std::string> ConnectionLines(
    const std::vector<std::string>& messages, uint64_t seq) {
  // The closing bracket and space keep connection 1 from also matching "[10] ".
  std::string prefix = "[" + std::to_string(seq) + "] ";
  std::vector<std::string> out;
  for (const auto& m : messages) {
    if (m.starts_with(prefix)) out.push_back(m.substr(prefix.size()));
  }
  return out;
}

Account MakeAccount(int n, std::string_view tag) {
  std::string id = std::to_string(n);
  // The tag ends up in the character name too, so it may hold letters only. Tag "x" with 26 gives
  // "account-x-26" and the name "Pxba".
  return Account{"account-" + std::string(tag) + "-" + id,
                 "secret-" + std::string(tag) + "-" + id,
                 "P" + std::string(tag) + letters(static_cast<uint64_t>(n))};
}

bool GameClient::failed(std::string what) {
  error_ = std::move(what) + "; pending: " + Unix(tcp_.Pending());
  return false;
}

std::optional<std::string> GameClient::through(std::string_view want,
                                               Deadline d) {
  auto start = std::chrono::steady_clock::now();
  auto upto = tcp_.ReadUntil(want, d);
  if (!upto) return std::nullopt;
  // Both reads share one deadline. The floor of one tick still lets a prompt that has already
  // arrived be picked up.
  auto left = d - std::chrono::duration_cast<Deadline>(
                      std::chrono::steady_clock::now() - start);
  auto rest = tcp_.ReadUntil(kPromptEnd, std::max(left, Deadline(1)));
  if (!rest) return std::nullopt;
  return *upto + *rest;
}

bool GameClient::step(std::string_view line, std::string_view want,
                      Deadline d) {
  if (!tcp_.SendLine(line))
    return failed("cannot send '" + std::string(line) + "'");
  auto got = through(want, d);
  if (!got) {
    return failed("after '" + std::string(line) + "' no '" + std::string(want) +
                  "'");
  }
  // Finding the wanted text is not enough: a refusal can repeat a prompt holding the same word, so
  // red anywhere in the reply counts as failure.
  if (got->find(kRed) != std::string::npos) {
    return failed("after '" + std::string(line) + "' refused: " + Unix(*got));
  }
  return true;
}

bool GameClient::Greeted(Deadline d) {
  // The server wraps at 80 columns, so each text waited for is one word.
  return through("server:", d) ? true : failed("no account ID prompt");
}

bool GameClient::Create(const Account& a, Deadline d) {
  // Starts at the account ID prompt and ends in the menu. The chain stops at the first failed
  // step, which keeps that step's error.
  return step("", "cancel:", d) && step(a.id, "cancel:", d) &&
         step(a.password, "confirm", d) && step(a.password, "character", d) &&
         step(a.name, "female?", d) && step("m", "option:", d);
}

GameClient::LoginResult GameClient::Login(const Account& a, Deadline d) {
  if (!step(a.id, "cancel:", d)) return LoginResult::kFailed;
  if (!tcp_.SendLine(a.password)) {
    failed("cannot send the password");
    return LoginResult::kFailed;
  }
  // Either the menu, or a refusal followed by the account ID prompt. A login
  // that takes a character over joins it in the world, where what others do
  // may reach it before the answer (notices start with a line feed).
  auto got = NextWrite(d);
  while (got && IsNotice(*got)) got = NextWrite(d);
  if (!got) {
    failed("no answer to the password");
    return LoginResult::kFailed;
  }
  if (got->find("already logged in") != std::string::npos) {
    // Not recorded as an error, so a caller can tell it from kFailed and try again.
    return LoginResult::kInUse;
  }
  if (got->find("taken over from") != std::string::npos) {
    // Straight into the game: the view of where the character stands.
    // Taken over from the menu: in the menu, as after any login.
    if (got->find("option:") != std::string::npos) return LoginResult::kOk;
    auto view = NextWrite(d);
    while (view && IsNotice(*view)) view = NextWrite(d);
    if (!view) {
      failed("no view after taking over");
      return LoginResult::kFailed;
    }
    return LoginResult::kResumed;
  }
  if (got->find("Welcome back") == std::string::npos ||
      got->find("option:") == std::string::npos) {
    failed("login refused: " + Unix(*got));
    return LoginResult::kFailed;
  }
  return LoginResult::kOk;
}

std::optional<std::string> GameClient::Enter(Deadline d) {
  return Command("1", d);
}

std::optional<std::string> GameClient::NextWrite(Deadline d) {
  return tcp_.ReadUntil(kPromptEnd, d);
}

std::optional<std::string> GameClient::Command(std::string_view line,
                                               Deadline d) {
  if (!tcp_.SendLine(line)) {
    failed("cannot send '" + std::string(line) + "'");
    return std::nullopt;
  }
  // A fixed end time, so a stream of notices cannot prolong the wait.
  auto until = std::chrono::steady_clock::now() + d;
  for (;;) {
    auto left = std::chrono::duration_cast<Deadline>(
        until - std::chrono::steady_clock::now());
    auto write = NextWrite(std::max(left, Deadline(1)));
    if (!write) {
      failed("no answer to '" + std::string(line) + "'");
      return std::nullopt;
    }
    if (!IsNotice(*write)) return write;
    ++notices_;
  }
}

bool GameClient::Quit(Deadline d) {
  if (!tcp_.SendLine("QUIT")) return failed("cannot send QUIT");
  // "You leave this world behind." comes without a prompt; the menu follows.
  return through("option:", d) ? true : failed("no menu after QUIT");
}

bool GameClient::Leave(Deadline d) {
  if (!tcp_.SendLine("0")) return failed("cannot send 0");
  auto rest = tcp_.ReadUntilClosed(d);
  if (!rest) return failed("not closed after 0");
  if (rest->find("Bye bye...") == std::string::npos) {
    return failed("no goodbye: " + Unix(*rest));
  }
  return true;
}

}  // namespace tarnway::e2e
