// The operators' offline account tools, for a shell with nobody logged in:
// --set-password gives an account a new password (read from standard
// input, twice when that is a terminal) and --list-accounts lists every
// account's file, character and last save. Both read the configuration as
// --check does and refuse to run while a server holds the data directory
// (server/data_lock.h). Start-up thread only; they end the process.
#ifndef TARNWAY_SERVER_ACCOUNT_TOOLS_H_
#define TARNWAY_SERVER_ACCOUNT_TOOLS_H_

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnway::server {

// One account as --list-accounts shows it.
struct AccountEntry {
  std::string file;       // "<stem>.wrj"
  std::string character;  // the character's name, "-" when it does not read
  std::string saved;      // the file's last change, "2027-01-02 21:00:00 UTC"
};

// The accounts of a players directory, by file name.
std::vector<AccountEntry> ListAccounts(const std::filesystem::path& players);

// The account stem `given` names in the players directory: a file as
// --list-accounts shows it (with or without ".wrj"), a character's name
// (any case), or an account ID; empty when none has a file there.
std::string FindAccountStem(const std::filesystem::path& players,
                            std::string_view given);

// The tools: the exit status (0 done, 1 refused or failed).
int SetPasswordTool(const std::optional<std::string>& path,
                    const std::string& account);
int ListAccountsTool(const std::optional<std::string>& path);

}  // namespace tarnway::server

#endif  // TARNWAY_SERVER_ACCOUNT_TOOLS_H_
