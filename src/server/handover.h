// The hand-over file of a reboot: what the old process tells the new one,
// written as one record-jar file in the data directory (mode 0600, a
// temporary file flushed to disk and renamed, as player files are) and
// removed by the new process once read. Its first record is the header
// (HANDOVER, STARTED, LOCK); then one record per connection carried across
// exec (FD, REMOTE, STAGE, ACCOUNT, CHARACTER, the input not handled yet and
// the telnet state); then the live resume tokens as the token store
// exported them (their RESUMEHASH field tells them apart). Nothing in it can
// be presented as a password or a token. Plain functions; thread-safe.
//
//   server::Handover h;  ... WriteHandover(path, h, &error);
//   std::optional<Handover> back = ReadHandover(path);   // and removes it
#ifndef TARNWAY_SERVER_HANDOVER_H_
#define TARNWAY_SERVER_HANDOVER_H_

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "comms/telnet/telnet.h"
#include "recordjar/recordjar.h"

namespace tarnway::server {

// The version of the layout; a file of another is not read.
inline constexpr int kHandoverVersion = 1;

struct CarriedConnection {
  enum class Stage { kLogin, kMenu, kGame };
  int fd = -1;
  std::string remote;
  Stage stage = Stage::kLogin;
  std::string account;    // file stem, for kMenu and kGame
  std::string character;  // its name
  std::string unread;     // decoded input not handled yet
  std::string raw;        // read, not decoded
  comms::telnet::Telnet::State telnet;
};

struct Handover {
  // When the reboot began (the signal or the command), for the log line of
  // the whole reboot's time.
  std::chrono::system_clock::time_point started;
  // The data directory lock's descriptor, kept open across exec; -1: none.
  int lock_fd = -1;
  std::vector<CarriedConnection> connections;
  std::vector<recordjar::Record> tokens;
};

// DataDir/handover.wrj.
std::filesystem::path HandoverPath();

// The file's records, and the Handover read back from them: records that
// cannot be read (no descriptor, an unknown stage) are skipped with a log
// line; nothing at all without a header of this version.
recordjar::Jar HandoverJar(const Handover& h);
std::optional<Handover> HandoverFromJar(const recordjar::Jar& jar);

// Writes the file; false with the reason in *error.
bool WriteHandover(const std::filesystem::path& path, const Handover& h,
                   std::string* error);
// Reads the file and removes it, whatever it held; nothing (logged) when it
// cannot be read.
std::optional<Handover> ReadHandover(const std::filesystem::path& path);

}  // namespace tarnway::server

#endif  // TARNWAY_SERVER_HANDOVER_H_
