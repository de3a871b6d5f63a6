// The command line: each form of --check, --map, --version and --help, and the
// arguments refused with the reason given.
#include "server/options.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnway::server {
namespace {

// One command line and all that ParseOptions should make of it. The last three members have
// defaults, so a row names them only if it needs them; as the rows are positional, a row that sets
// `handover` must also spell out `zone` and `account`.
struct Case {
  // Suffix of the test's name: unique, and only letters and digits.
  std::string name;
  // The arguments without the program's name. The views point at string literals, which outlive
  // the tests.
  std::vector<std::string_view> args;
  Mode mode;
  // No value means that no path was given, which differs from an empty one: "--check=" is an
  // error.
  std::optional<std::string> path;
  // The full message, compared word for word; empty when the arguments are accepted.
  std::string error;
  // The reference as it should come out, in capitals: "fell" is given and "FELL" expected.
  std::optional<std::string> zone = std::nullopt;
  // Unlike the zone and the hand-over file, a missing account is an empty string, not an absent
  // value.
  std::string account = "";
  std::optional<std::string> handover = std::nullopt;
};

class ParseOptionsTest : public ::testing::TestWithParam<Case> {};

// Every member is compared in every row, so a refused line must also leave nothing behind:
// "--check a b" is expected to have no path, and "--handover a --handover b" no hand-over file.
TEST_P(ParseOptionsTest, Parses) {
  const Case& c = GetParam();
  Options o = ParseOptions(c.args);
  EXPECT_EQ(o.mode, c.mode);
  EXPECT_EQ(o.path, c.path);
  EXPECT_EQ(o.error, c.error);
  EXPECT_EQ(o.zone, c.zone);
  EXPECT_EQ(o.account, c.account);
  EXPECT_EQ(o.handover, c.handover);
}

// A path may follow its option or be joined to it with "=", and --zone may come before or after
// --map. With --set-password the first word is the account and the second the path, so "Ann
// w/data" gives both; a word that is itself an option is not taken for the account. Two different
// modes get the message that lists them all, while the same one twice gets "given twice".
// --handover is not a mode in that list: it leaves the mode at kServe and refuses company with its
// own message.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseOptionsTest,
    ::testing::Values(
        Case{"None", {}, Mode::kServe, std::nullopt, ""},
        Case{"CheckAlone", {"--check"}, Mode::kCheck, std::nullopt, ""},
        Case{"CheckPath", {"--check", "w/data"}, Mode::kCheck, "w/data", ""},
        Case{"CheckEquals", {"--check=w.wrj"}, Mode::kCheck, "w.wrj", ""},
        Case{"CheckEqualsEmpty",
             {"--check="},
             Mode::kBad,
             std::nullopt,
             "--check= needs a path"},
        Case{"Version", {"--version"}, Mode::kVersion, std::nullopt, ""},
        Case{"ShortVersion", {"-V"}, Mode::kVersion, std::nullopt, ""},
        Case{"Help", {"--help"}, Mode::kHelp, std::nullopt, ""},
        Case{"ShortHelp", {"-h"}, Mode::kHelp, std::nullopt, ""},
        Case{"UnknownOption",
             {"--port", "4000"},
             Mode::kBad,
             std::nullopt,
             "unknown option --port"},
        Case{"StrayArgument",
             {"data"},
             Mode::kBad,
             std::nullopt,
             "unexpected argument data"},
        Case{"SecondPath",
             {"--check", "a", "b"},
             Mode::kBad,
             std::nullopt,
             "unexpected argument b"},
        Case{"TwoModes",
             {"--check", "--help"},
             Mode::kBad,
             std::nullopt,
             "give only one of --check, --map, --set-password, "
             "--list-accounts, --version and --help"},
        Case{"MapAlone", {"--map"}, Mode::kMap, std::nullopt, ""},
        Case{"MapPath", {"--map", "w/data"}, Mode::kMap, "w/data", ""},
        Case{"MapEquals", {"--map=w.wrj"}, Mode::kMap, "w.wrj", ""},
        Case{"MapZone",
             {"--map", "--zone", "fell"},
             Mode::kMap,
             std::nullopt,
             "",
             "FELL"},
        Case{"MapPathZoneEquals",
             {"--zone=FELL", "--map", "w"},
             Mode::kMap,
             "w",
             "",
             "FELL"},
        Case{"ZoneWithoutReference",
             {"--map", "--zone"},
             Mode::kBad,
             std::nullopt,
             "--zone needs a zone reference"},
        Case{"ZoneWithoutMap",
             {"--check", "--zone", "FELL"},
             Mode::kBad,
             std::nullopt,
             "--zone goes with --map"},
        // A reboot's new process: serves, with the hand-over file.
        Case{"Handover",
             {"--handover", "d/handover.wrj"},
             Mode::kServe,
             std::nullopt,
             "",
             std::nullopt,
             "",
             "d/handover.wrj"},
        Case{"HandoverWithoutFile",
             {"--handover"},
             Mode::kBad,
             std::nullopt,
             "--handover needs the hand-over file"},
        Case{"HandoverTwice",
             {"--handover", "a", "--handover", "b"},
             Mode::kBad,
             std::nullopt,
             "--handover given twice"},
        Case{"HandoverAndCheck",
             {"--handover", "a", "--check"},
             Mode::kBad,
             std::nullopt,
             "--handover goes with nothing else"},
        Case{"MapAndCheck",
             {"--map", "--check"},
             Mode::kBad,
             std::nullopt,
             "give only one of --check, --map, --set-password, "
             "--list-accounts, --version and --help"},
        Case{"SetPassword",
             {"--set-password", "Ann"},
             Mode::kSetPassword,
             std::nullopt,
             "",
             std::nullopt,
             "Ann"},
        Case{"SetPasswordPath",
             {"--set-password", "Ann", "w/data"},
             Mode::kSetPassword,
             "w/data",
             "",
             std::nullopt,
             "Ann"},
        Case{"SetPasswordWithoutAccount",
             {"--set-password"},
             Mode::kBad,
             std::nullopt,
             "--set-password needs an account"},
        Case{"SetPasswordOptionForAccount",
             {"--set-password", "--list-accounts"},
             Mode::kBad,
             std::nullopt,
             "--set-password needs an account"},
        Case{"ListAccounts",
             {"--list-accounts"},
             Mode::kListAccounts,
             std::nullopt,
             ""},
        Case{"ListAccountsPath",
             {"--list-accounts", "w"},
             Mode::kListAccounts,
             "w",
             ""},
        Case{"ToolAndCheck",
             {"--list-accounts", "--check"},
             Mode::kBad,
             std::nullopt,
             "give only one of --check, --map, --set-password, "
             "--list-accounts, --version and --help"},
        Case{"Twice",
             {"--version", "--version"},
             Mode::kBad,
             std::nullopt,
             "--version given twice"}),
    [](const auto& p) { return p.param.name; });

// The text is built for the program name passed in, here a path, which must appear as given.
TEST(UsageTest, NamesTheProgramAndEveryOption) {
  std::string usage = Usage("bin/tarnway");
  // Pins only the start of the synopsis, so the rest may be reworded or wrapped without touching
  // this test.
  EXPECT_TRUE(usage.starts_with(
      "Usage: bin/tarnway [--check [PATH] | --map [PATH] [--zone REF] |"));
  // Each option is looked for together with its argument, as in "--zone REF", so renaming an
  // argument in the help fails here as well. The order does not matter.
  for (std::string_view option :
       {"--check [PATH]", "--map [PATH]", "--zone REF",
        "--set-password ACCOUNT [PATH]", "--list-accounts [PATH]", "--version",
        "--help"}) {
    EXPECT_NE(usage.find(option), std::string::npos) << option;
  }
}

}  // namespace
}  // namespace tarnway::server
