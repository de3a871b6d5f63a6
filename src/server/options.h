// The command line of the server: with no arguments it serves players;
// --check loads the configuration and the zones and reports what it found;
// --map loads them the same way and writes the world as a DOT graph;
// --version and --help print and end. Start-up thread only.
//
//   int main(int argc, char** argv) {
//     server::HandleArguments(argc, argv);  // returns only to serve
//     ...
#ifndef TARNWAY_SERVER_OPTIONS_H_
#define TARNWAY_SERVER_OPTIONS_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnway::server {

enum class Mode {
  kServe,
  kCheck,
  kMap,
  kSetPassword,
  kListAccounts,
  kVersion,
  kHelp,
  kBad
};

struct Options {
  Mode mode = Mode::kServe;
  // kCheck, kMap: the data directory or configuration file, read as
  // TARNWAY_DIR would be; none keeps the environment's.
  std::optional<std::string> path;
  // kMap: the reference of the one zone to draw (upper case); none draws
  // the whole world.
  std::optional<std::string> zone;
  // kSetPassword: the account (its file, its character or its account ID);
  // kSetPassword and kListAccounts take a path as kCheck does.
  std::string account;
  // kServe after a reboot: the hand-over file the process before left
  // (server/handover.h).
  std::optional<std::string> handover;
  std::string error;  // kBad: what was wrong with the arguments
};

// Reads the arguments after the program name. Never fails: anything it does
// not understand gives kBad with the reason.
Options ParseOptions(const std::vector<std::string_view>& args);

// The text --help prints, for the program named `program`.
std::string Usage(std::string_view program);

// Returns the options when the arguments ask the server to serve;
// otherwise does what
// they ask (a bad argument prints the usage to standard error) and ends the
// process with its exit status: 0 done or clean, 1 the check found
// warnings or --map was given a zone that is not loaded, 2 bad arguments.
Options HandleArguments(int argc, char** argv);

}  // namespace tarnway::server

#endif  // TARNWAY_SERVER_OPTIONS_H_
