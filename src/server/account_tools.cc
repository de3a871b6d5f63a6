/*
 * Implements two command-line tools that work on the player files: one lists the accounts, the
 * other sets a new password for one of them. Each tool first loads the configuration and gives up
 * when the data directory is locked, and only then works out the players directory from the loaded
 * settings. The listing also serves the password tool, which searches it for a character name when
 * the given text is not a file stem. Results go to standard output, refusals and prompts to
 * standard error, and the tools return 0 on success and 1 otherwise.
 */
#include "server/account_tools.h"

#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <set>
#include <system_error>

#include "config/config.h"
#include "frontend/secret.h"
#include "frontend/set_password.h"
#include "recordjar/decode/decode.h"
#include "recordjar/recordjar.h"
#include "server/data_lock.h"
#include "text/strings.h"
#include "text/wipe.h"

namespace tarnway::server {
namespace {

// Reads the loaded settings, so call it only after loadUnlocked has succeeded.
std::filesystem::path playersDir() {
  return std::filesystem::path(config::Server.DataDir) / "players";
}

// The configuration as --check reads it; false, told on standard error,
// when a server holds the data directory.
bool loadUnlocked(const std::optional<std::string>& path) {
  // Set before the load, so that the load runs with the given path in the environment, replacing
  // an inherited value. Without a path the variable is left alone.
  if (path) ::setenv("TARNWAY_DIR", path->c_str(), 1);
  config::Load();
  if (DataLockHeld(DataLockPath())) {
    std::fprintf(stderr,
                 "A server is running on the data directory %s (%s is "
                 "locked): stop it first.\n",
                 config::Server.DataDir.c_str(), DataLockPath().c_str());
    return false;
  }
  return true;
}

// The character's name in a player file, or empty.
std::string characterOf(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return {};
  recordjar::Jar jar = recordjar::Read(in, "description");
  // The name is looked up in the second record, so a file with fewer has none. Read drops records
  // without fields, so a stray "%%" does not shift the index, and it upper-cases field names,
  // hence "NAME".
  if (jar.size() < 2) return {};
  auto it = jar[1].find("NAME");
  return it == jar[1].end() ? std::string()
                            : recordjar::decode::String(it->second);
}

std::string utcText(std::filesystem::file_time_type t) {
  // The file clock may count from another epoch than the system clock, so the time is converted
  // before it is cut to whole seconds: 11:26:55.9 shows as 11:26:55.
  auto sys = std::chrono::floor<std::chrono::seconds>(
      std::chrono::file_clock::to_sys(t));
  std::time_t tt = std::chrono::system_clock::to_time_t(sys);
  std::tm tm{};
  gmtime_r(&tt, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S UTC", &tm);
  return buf;
}

// A line of standard input, with echo off when it is a terminal; empty
// when there is none.
std::optional<std::string> readSecretLine(const char* prompt, bool terminal) {
  termios old{};
  if (terminal) {
    std::fputs(prompt, stderr);
    std::fflush(stderr);
    tcgetattr(STDIN_FILENO, &old);
    termios quiet = old;
    // Only the echo is turned off; line editing such as backspace keeps working.
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
  }
  std::string line;
  const bool got = static_cast<bool>(std::getline(std::cin, line));
  if (terminal) {
    // Restored before any return, also when no line was read. The line feed makes up for the Enter
    // that was not echoed.
    tcsetattr(STDIN_FILENO, TCSANOW, &old);
    std::fputs("\n", stderr);
  }
  if (!got) return std::nullopt;
  // Piped input may end its lines with CR LF; getline removes only the LF.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

}  // namespace

std::vector<AccountEntry> ListAccounts(const std::filesystem::path& players) {
  std::set<std::filesystem::path> files;  // in name order
  std::error_code ec;
  // Errors go to ec instead of being thrown, so a missing directory gives an empty list.
  for (std::filesystem::directory_iterator it(players, ec), end;
       !ec && it != end; it.increment(ec)) {
    if (it->path().extension() == ".wrj" && it->is_regular_file(ec))
      files.insert(it->path());
  }
  std::vector<AccountEntry> out;
  for (const auto& f : files) {
    AccountEntry e;
    e.file = f.filename().string();
    e.character = characterOf(f);
    if (e.character.empty()) e.character.push_back('-');
    auto changed = std::filesystem::last_write_time(f, ec);
    e.saved = ec ? "-" : utcText(changed);
    out.push_back(std::move(e));
  }
  return out;
}

std::string FindAccountStem(const std::filesystem::path& players,
                            std::string_view given) {
  std::error_code ec;
  auto exists = [&](const std::string& stem) {
    return !stem.empty() &&
           std::filesystem::is_regular_file(players / (stem + ".wrj"), ec);
  };
  std::string stem(given);
  // The file name is accepted as well as the stem: "ab12.wrj" becomes "ab12".
  if (stem.ends_with(".wrj")) stem.resize(stem.size() - 4);
  // A stem with a slash could lead out of the players directory, so it is never tried as a file.
  if (stem.find('/') == std::string::npos && exists(stem)) return stem;
  const std::string upper = text::ToUpper(given);
  // Letter case is ignored here. If several characters match, the first in file name order wins.
  for (const AccountEntry& e : ListAccounts(players)) {
    if (text::ToUpper(e.character) == upper)
      return e.file.substr(0, e.file.size() - 4);
  }
  // Tried last: the text is taken as an account ID, and the stem made from it counts only if its
  // file exists.
  std::string by_id = frontend::AccountStem(given);
  return exists(by_id) ? by_id : std::string();
}

int ListAccountsTool(const std::optional<std::string>& path) {
  if (!loadUnlocked(path)) return 1;
  std::vector<AccountEntry> accounts = ListAccounts(playersDir());
  // Starting widths are those of the headings "File" and "Character"; longer entries widen their
  // column.
  size_t file_width = 4, name_width = 9;
  for (const AccountEntry& e : accounts) {
    file_width = std::max(file_width, e.file.size());
    name_width = std::max(name_width, e.character.size());
  }
  std::printf("%-*s  %-*s  %s\n", static_cast<int>(file_width), "File",
              static_cast<int>(name_width), "Character", "Last saved");
  for (const AccountEntry& e : accounts) {
    std::printf("%-*s  %-*s  %s\n", static_cast<int>(file_width),
                e.file.c_str(), static_cast<int>(name_width),
                e.character.c_str(), e.saved.c_str());
  }
  std::printf("%zu account%s.\n", accounts.size(),
              accounts.size() == 1 ? "" : "s");
  return 0;
}

int SetPasswordTool(const std::optional<std::string>& path,
                    const std::string& account) {
  if (!loadUnlocked(path)) return 1;
  const std::string stem = FindAccountStem(playersDir(), account);
  if (stem.empty()) {
    std::fprintf(stderr,
                 "No account file, character or account ID '%s' in %s.\n",
                 account.c_str(), playersDir().c_str());
    return 1;
  }
  // When input is piped there is no prompt and no second entry, so a script supplies just one
  // line.
  const bool terminal = ::isatty(STDIN_FILENO) == 1;
  std::optional<std::string> password =
      readSecretLine("New password: ", terminal);
  if (!password || password->empty()) {
    std::fprintf(stderr, "No password given: nothing changed.\n");
    return 1;
  }
  // Wipes the password on every return below. Declared after the password, it is destroyed first,
  // while the string still exists.
  struct WipeOnExit {
    std::string& s;
    ~WipeOnExit() { text::Wipe(s); }
  } wipe{*password};
  if (static_cast<int64_t>(password->size()) < config::Login.PasswordLength) {
    std::fprintf(stderr,
                 "The password is too short: it needs %lld characters or "
                 "more. Nothing changed.\n",
                 static_cast<long long>(config::Login.PasswordLength));
    return 1;
  }
  if (terminal) {
    std::optional<std::string> again = readSecretLine("Again: ", true);
    const bool same = again && frontend::SameBytes(*again, *password);
    // The second entry is wiped as soon as it has been compared, whether or not it matched.
    if (again) text::Wipe(*again);
    if (!same) {
      std::fprintf(stderr, "The passwords differ: nothing changed.\n");
      return 1;
    }
  }
  switch (frontend::SetAccountPassword(stem, *password)) {
    case frontend::SetPasswordResult::kSet:
      std::printf("Password set for %s.wrj.\n", stem.c_str());
      return 0;
    case frontend::SetPasswordResult::kNoAccount:
      std::fprintf(stderr, "%s.wrj cannot be read: nothing changed.\n",
                   stem.c_str());
      return 1;
    case frontend::SetPasswordResult::kDamaged:
      std::fprintf(stderr, "%s.wrj is damaged: nothing changed.\n",
                   stem.c_str());
      return 1;
    case frontend::SetPasswordResult::kHashFailed:
    case frontend::SetPasswordResult::kWriteFailed:
      std::fprintf(stderr,
                   "The password could not be set (see the log above): "
                   "nothing changed.\n");
      return 1;
  }
  return 1;
}

}  // namespace tarnway::server
