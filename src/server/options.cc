/*
 * Turns the command line into an Options value and carries out whatever it asks for other than
 * serving. ParseOptions only reads: it touches nothing outside its result and reports a mistake as
 * kBad with a reason. HandleArguments then switches on the mode, returning for kServe and
 * otherwise running the tool and ending the process with its status. A new mode needs a branch in
 * the parser, a case in that switch, a place in the "give only one" message and a paragraph in
 * Usage.
 */
#include "server/options.h"

#include <cstdio>
#include <cstdlib>

#include "cmd/cmd.h"
#include "server/account_tools.h"
#include "server/check.h"
#include "server/map.h"
#include "text/strings.h"

namespace tarnway::server {
namespace {

// The equals sign is part of each prefix, so "--checked" matches neither the plain option nor the
// prefix and ends as an unknown option.
constexpr std::string_view kCheckEquals = "--check=";
constexpr std::string_view kMapEquals = "--map=";
constexpr std::string_view kZoneEquals = "--zone=";

// Starts from a fresh Options, so nothing parsed before the mistake reaches the caller.
Options bad(std::string error) {
  Options o;
  o.mode = Mode::kBad;
  o.error = std::move(error);
  return o;
}

// Output that ends the process must reach its reader whole, and the event
// threads zone loading started must not see static objects destroyed under
// them: flush, then end without running destructors.
[[noreturn]] void exitWith(int status) {
  // std::_Exit need not flush the stdio buffers, so a graph piped to another program could lose
  // its end without these calls.
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(status);
}

}  // namespace

Options ParseOptions(const std::vector<std::string_view>& args) {
  Options o;
  // A path may follow --check, --map and the account tools as its own
  // argument.
  auto optionalPath = [&](size_t& i) -> std::optional<std::string> {
    // Moves the caller's index past the path, or the loop would meet it again as an unexpected
    // argument. A path that starts with a dash is taken for the next option; --check= and --map=
    // accept one.
    if (i + 1 < args.size() && !args[i + 1].starts_with("-")) {
      return std::string(args[++i]);
    }
    return std::nullopt;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    Mode mode = Mode::kServe;
    std::optional<std::string> path;
    std::string account;
    if (arg == "--set-password") {
      mode = Mode::kSetPassword;
      // The account is required and comes before the optional path: "--set-password bob data"
      // gives account bob and path data, while "--set-password --check" is refused.
      if (i + 1 >= args.size() || args[i + 1].starts_with("-")) {
        return bad("--set-password needs an account");
      }
      account = std::string(args[++i]);
      path = optionalPath(i);
    } else if (arg == "--list-accounts") {
      mode = Mode::kListAccounts;
      path = optionalPath(i);
    } else if (arg == "--check" || arg == "--map") {
      mode = arg == "--check" ? Mode::kCheck : Mode::kMap;
      path = optionalPath(i);
    } else if (arg.starts_with(kCheckEquals) || arg.starts_with(kMapEquals)) {
      const bool check = arg.starts_with(kCheckEquals);
      mode = check ? Mode::kCheck : Mode::kMap;
      path = std::string(
          arg.substr(check ? kCheckEquals.size() : kMapEquals.size()));
      if (path->empty()) {
        return bad(std::string(check ? kCheckEquals : kMapEquals) +
                   " needs a path");
      }
    } else if (arg == "--zone" || arg.starts_with(kZoneEquals)) {
      std::string zone;
      if (arg != "--zone") {
        zone = std::string(arg.substr(kZoneEquals.size()));
      } else if (i + 1 < args.size()) {
        zone = std::string(args[++i]);
      }
      if (zone.empty()) return bad("--zone needs a zone reference");
      if (o.zone) return bad("--zone given twice");
      // Zone keys are looked up in upper case, so "--zone abc" asks for ABC.
      o.zone = text::ToUpper(text::TrimSpace(zone));
      // --zone and --handover qualify a mode and do not choose one, so they skip the mode checks
      // at the end of the loop and look for their own repeats.
      continue;
    } else if (arg == "--handover") {
      // Given only by a reboot, to the new process.
      if (i + 1 >= args.size() || args[i + 1].empty()) {
        return bad("--handover needs the hand-over file");
      }
      if (o.handover) return bad("--handover given twice");
      o.handover = std::string(args[++i]);
      continue;
    } else if (arg == "--version" || arg == "-V") {
      mode = Mode::kVersion;
    } else if (arg == "--help" || arg == "-h") {
      mode = Mode::kHelp;
    } else if (arg.starts_with("-")) {
      return bad("unknown option " + std::string(arg));
    } else {
      return bad("unexpected argument " + std::string(arg));
    }
    // No argument sets kServe, so kServe in o.mode means that no mode has been chosen yet and the
    // first one passes both tests. "--check --map" stops here because the two differ; "--check
    // --check=x" passes this test and is stopped by the next as given twice.
    if (o.mode != Mode::kServe && o.mode != mode) {
      return bad(
          "give only one of --check, --map, --set-password, --list-accounts, "
          "--version and --help");
    }
    if (o.mode == mode) return bad(std::string(arg) + " given twice");
    o.mode = mode;
    o.path = std::move(path);
    o.account = std::move(account);
  }
  // Tested after the loop because the order is free: "--zone ABC --map" is as good as "--map
  // --zone ABC".
  if (o.zone && o.mode != Mode::kMap) return bad("--zone goes with --map");
  if (o.handover && o.mode != Mode::kServe) {
    return bad("--handover goes with nothing else");
  }
  return o;
}

std::string Usage(std::string_view program) {
  std::string p(program);
  return "Usage: " + p +
         " [--check [PATH] | --map [PATH] [--zone REF] |\n"
         "       --set-password ACCOUNT [PATH] | --list-accounts [PATH] |\n"
         "       --version | --help]\n"
         "\n"
         "Without arguments, serves players. The configuration is found\n"
         "through TARNWAY_DIR: a directory holding config.wrj, a .wrj file,\n"
         "or NONE for the defaults; unset, data/config.wrj under the working\n"
         "directory.\n"
         "\n"
         "  --check [PATH]  load the configuration and the zones as start-up\n"
         "                  does (PATH read as TARNWAY_DIR would be), print\n"
         "                  the log and exit: 0 when nothing was warned\n"
         "                  about, 1 otherwise. Opens no port.\n"
         "  --map [PATH]    load the world as --check does and write it to\n"
         "                  standard output as a Graphviz DOT graph (for\n"
         "                  example: tarnway --map | dot -Tsvg > world.svg).\n"
         "                  Opens no port.\n"
         "  --zone REF      with --map: draw only the zone REF\n"
         "  --set-password ACCOUNT [PATH]\n"
         "                  give an account a new password, read from\n"
         "                  standard input (asked twice on a terminal).\n"
         "                  ACCOUNT is its file as --list-accounts shows\n"
         "                  it, its character's name or its account ID.\n"
         "  --list-accounts [PATH]\n"
         "                  list every account: its file, its character\n"
         "                  and when it was last saved.\n"
         "                  Both refuse to run while a server uses the\n"
         "                  data directory.\n"
         "  --version       print the version and exit\n"
         "  --help          print this text and exit\n";
}

Options HandleArguments(int argc, char** argv) {
  std::vector<std::string_view> args;
  // The views point into argv, which lasts as long as the process; Options keeps its own copies as
  // strings.
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  // A process can be started with argc 0, and argv[0] is then null, which a string_view must not
  // be built from.
  const std::string_view program = argc > 0 ? argv[0] : "tarnway";
  Options o = ParseOptions(args);
  // The cases need no break, since exitWith does not return.
  switch (o.mode) {
    case Mode::kServe:
      return o;
    case Mode::kCheck:
      exitWith(Check(o.path));
    case Mode::kMap:
      exitWith(Map(o.path, o.zone));
    case Mode::kSetPassword:
      exitWith(SetPasswordTool(o.path, o.account));
    case Mode::kListAccounts:
      exitWith(ListAccountsTool(o.path));
    case Mode::kVersion:
      // A string_view need not end in a null byte, so its length is passed as the precision, which
      // printf expects as an int.
      std::printf("tarnway %.*s, built with %s\n",
                  static_cast<int>(cmd::ServerVersion().size()),
                  cmd::ServerVersion().data(), cmd::ServerToolchain().c_str());
      exitWith(0);
    case Mode::kHelp:
      std::fputs(Usage(program).c_str(), stdout);
      exitWith(0);
    case Mode::kBad:
      // The usage goes to standard error here, so a mistyped --map in a pipe sends dot no text
      // that is not a graph.
      std::fprintf(stderr, "%.*s: %s\n\n%s", static_cast<int>(program.size()),
                   program.data(), o.error.c_str(), Usage(program).c_str());
      exitWith(2);
  }
  // Reached only if the mode holds a value outside the enum; it keeps control from running off the
  // end of a function that must return a value.
  exitWith(2);
}

}  // namespace tarnway::server
