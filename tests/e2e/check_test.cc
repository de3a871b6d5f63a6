// `tarnway --check`: the bundled world and a small clean one pass with
// status 0; each kind of problem a world builder can make fails with status
// 1 and its log line; --version, --help and bad arguments. The check runs
// the real binary and must end on its own: it opens no port.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "e2e/support/log_lines.h"
#include "e2e/support/process.h"
#include "e2e/support/tool_run.h"
#include "testing/temp_dir.h"

namespace tarnway::e2e {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

// Two linked rooms and a pebble: nothing to warn about.
constexpr const char* kCleanZone =
    "Zone: Check Zone\nRef: CHECK\n%%\n"
    "Ref: HALL\nStart:\nName: the hall\nExits: E\u2192YARD\n"
    "Inventory: PEBBLE\n\nA plain hall.\n%%\n"
    // A line of free text like a field, but of no attribute: no warning.
    "Ref: YARD\nName: the yard\nExits: W\u2192HALL\n\nA plain yard.\n"
    "Beware: the dog.\n%%\n"
    "Ref: PEBBLE\nName: a pebble\nAliases: PEBBLE\n\nA small pebble.\n%%\n";

// The world and the log have separate directories, so the log of a check never becomes part of the
// world it checks. Both are new for each test.
class CheckTest : public ::testing::Test {
 protected:
  ToolResult Check(const std::string& path) {
    return RunTool({"--check", path}, logs_);
  }

  testing::TempDir world_{"tarnway-check"};
  testing::TempDir logs_{"tarnway-check-log"};
};

TEST_F(CheckTest, BundledWorldIsClean) {
  // A copy, so the probe file of the start-up permission check never lands
  // in the source tree while other tests read it.
  namespace fs = std::filesystem;
  const fs::path data = fs::path(TARNWAY_SOURCE_DIR) / "data";
  fs::copy_file(data / "config.wrj", world_.Join("config.wrj"));
  // Without the recursive option, this copies the files directly inside zones and no
  // subdirectories.
  fs::copy(data / "zones", world_.MakeDir("zones"));

  ToolResult r = Check(world_.Path());
  EXPECT_EQ(r.status, 0) << ::testing::PrintToString(r.log);
  ASSERT_FALSE(r.log.empty());
  // The verdict is the last line logged, so it is looked for at the end and not just anywhere in
  // the log.
  EXPECT_EQ(r.log.back(), "Check passed: no warnings.");
  EXPECT_THAT(r.log, Contains("Loaded village.wrj: Tarnway Village (VILLAGE)"));
  EXPECT_THAT(r.log, Not(Contains(HasSubstr("Accepting connections"))));
}

TEST_F(CheckTest, ACleanWorldPassesAndAFileNameWorksLikeTarnwayDir) {
  world_.WriteFile("config.wrj", "Server.Port: 0\n");
  world_.WriteFile("zones/check.wrj", kCleanZone);
  // The same world is named in three ways: by its directory, with a slash at the end, and by its
  // configuration file. All must load the same zone and pass.
  for (const std::string& path :
       {world_.Path(), world_.Path() + "/", world_.Join("config.wrj")}) {
    SCOPED_TRACE(path);
    ToolResult r = Check(path);
    EXPECT_EQ(r.status, 0) << ::testing::PrintToString(r.log);
    EXPECT_THAT(r.log, Contains("Loaded check.wrj: Check Zone (CHECK)"));
    EXPECT_THAT(r.log, Contains("Check passed: no warnings."));
  }
}

TEST_F(CheckTest, WithoutAPathTheEnvironmentNamesTheWorld) {
  world_.WriteFile("config.wrj", "Server.Port: 0\n");
  // The process is set up by hand because this case needs an environment variable, and --check is
  // given no path after it.
  ProcessOptions options;
  options.binary = TARNWAY_BINARY;
  options.args = {"--check"};
  options.env["TARNWAY_DIR"] = world_.Path();
  options.stderr_path = logs_.Join("stderr.log");
  Process process(options);
  // The check must end without being stopped; the minute is only a limit for a run that hangs.
  ASSERT_TRUE(process.Wait(std::chrono::seconds(60)));
  // The world has a configuration but no zone, so the check fails with one warning. The variable's
  // log line is what shows which directory was used.
  EXPECT_EQ(process.ExitCode(), 1);
  auto log = Messages(ParseLogLines(ReadLines(options.stderr_path)));
  EXPECT_THAT(
      log, Contains("Found environment variable TARNWAY_DIR=" + world_.Path()));
  EXPECT_THAT(log, Contains("Check failed: 1 warning."));
}

// One broken world: config.wrj, zone files, and the line its fault logs
// ("{dir}" stands for the data directory).
struct Broken {
  // Also the name of the test case, so it must be unique and made of letters and digits only.
  std::string name;
  // Added after the port setting in config.wrj, so each setting needs its own line end.
  std::string config;
  // File name in the zones directory, and the file's content.
  std::map<std::string, std::string> zones;
  // The complete message, since it is compared for equality and not searched for as a part. That
  // is why the space at the end of the MissingZoneLink line counts.
  std::string line;
};

// GoogleTest finds this through the namespace of Broken and uses it in its messages, which then
// show the case's name instead of the whole zone text.
void PrintTo(const Broken& b, std::ostream* os) { *os << b.name; }

// A zone holding `records` after a header and two linked rooms.
std::string zoneWith(const std::string& records) {
  // The clean zone ends with a "%%" line, so `records` starts a new record and must end its last
  // one in the same way. The expected lines call the first added record 3, after the hall, the
  // yard and the pebble as 0 to 2.
  return std::string(kCleanZone) + records;
}

// A template chain `depth` deep placed in the hall: more than 100 levels is
// an oversized copy.
std::string chainOf(int depth) {
  // The room L holds T0, T0 holds T1 and so on. A depth of 101 gives T0 to T100, one level more
  // than the 100 allowed, and the line expected for it names the top of the chain, T0 into L.
  std::string z =
      "Zone: Chain\nRef: CHAIN\n%%\nRef: L\nName: a room\n"
      "Exits: N\u2192L\nInventory: T0\n%%\n";
  for (int i = 0; i < depth; ++i) {
    z += "Ref: T" + std::to_string(i) + "\nName: a box\n";
    // The last box gets no inventory: at depth 101, T100 would otherwise name a T101 that does not
    // exist and bring in a second kind of fault.
    if (i + 1 < depth) z += "Inventory: T" + std::to_string(i + 1) + "\n";
    z += "%%\n";
  }
  return z;
}

// The parameter comes through WithParamInterface because CheckTest already derives from
// ::testing::Test; TestWithParam would bring in that base a second time.
class BrokenWorldTest : public CheckTest,
                        public ::testing::WithParamInterface<Broken> {};

TEST_P(BrokenWorldTest, FailsWithItsLogLine) {
  const Broken& c = GetParam();
  world_.WriteFile("config.wrj", "Server.Port: 0\n" + c.config);
  // The directory is made even when a case has no zone files, so NoZones checks an empty directory
  // and not a missing one.
  world_.MakeDir("zones");
  for (const auto& [name, content] : c.zones) {
    world_.WriteFile("zones/" + name, content);
  }
  std::string line = c.line;
  // The directory's path is known only when the test runs, after the cases were built, so the
  // placeholder is replaced here. 5 is the length of "{dir}", and only its first occurrence is
  // replaced.
  if (auto at = line.find("{dir}"); at != std::string::npos) {
    line.replace(at, 5, world_.Path());
  }
  ToolResult r = Check(world_.Path());
  EXPECT_EQ(r.status, 1) << ::testing::PrintToString(r.log);
  // The line has to be among those logged but need not be the only warning, as one fault can cause
  // others. For the same reason the verdict is checked without its count.
  EXPECT_THAT(r.log, Contains(line)) << ::testing::PrintToString(r.log);
  ASSERT_FALSE(r.log.empty());
  EXPECT_THAT(r.log.back(), HasSubstr("Check failed: "));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenWorldTest,
    ::testing::Values(
        Broken{"NoZones",
               "",
               {},
               "No zones loaded from {dir}/zones: players will land in The "
               "Void."},
        Broken{"UnknownSetting",
               "Server.Colour: blue\n",
               {{"check.wrj", kCleanZone}},
               "Unknown setting SERVER.COLOUR: blue"},
        Broken{"InvalidSettingValue",
               "Server.MaxPlayers: lots\n",
               {{"check.wrj", kCleanZone}},
               "Setting SERVER.MAXPLAYERS has invalid value \"lots\" (want a "
               "whole number from 1 to 1000000), using default: 1024"},
        Broken{"InvalidFieldValue",
               "",
               {{"check.wrj",
                 zoneWith("Ref: CAT\nName: a cat\nHealth: CURRENT\u2192lots\n"
                          "Location: HALL\n%%\n")}},
               "Integer field has invalid value \"LOTS\", using default: 0"},
        Broken{"UnknownAttribute",
               "",
               {{"check.wrj", zoneWith("Ref: CAT\nName: a cat\nWhiskers: "
                                       "long\nLocation: HALL\n%%\n")}},
               "[Record: 3] Unknown attribute: WHISKERS"},
        Broken{"UnknownHealthField",
               "",
               {{"check.wrj",
                 zoneWith("Ref: CAT\nName: a cat\nHealth: CURRENT\u21925 "
                          "LIVES\u21929\nLocation: HALL\n%%\n")}},
               "Health.unmarshal unknown attribute: \"LIVES\": \"9\""},
        Broken{"InvalidInventoryReference",
               "",
               {{"check.wrj", zoneWith("Ref: BOX\nName: a box\nInventory: "
                                       "GHOST\nLocation: HALL\n%%\n")}},
               "Invalid Inventory reference: ref not found GHOST"},
        Broken{"InvalidLocationReference",
               "",
               {{"check.wrj",
                 zoneWith("Ref: BOX\nName: a box\nLocation: ATTIC\n%%\n")}},
               "Invalid Location reference, ref not found ATTIC"},
        Broken{"MissingExit",
               "",
               {{"check.wrj", zoneWith("Ref: CELLAR\nName: the cellar\nExits: "
                                       "U\u2192HALL D\u2192PIT\n%%\n")}},
               "Location CELLAR: cannot link down exit to missing ref PIT"},
        Broken{"InvalidDirection",
               "",
               {{"check.wrj", zoneWith("Ref: CELLAR\nName: the cellar\nExits: "
                                       "SIDEWAYS\u2192HALL\n%%\n")}},
               "Location CELLAR: invalid direction ignored SIDEWAYS"},
        Broken{"RecursiveInventory",
               "",
               {{"check.wrj",
                 zoneWith("Ref: BAG\nName: a bag\nInventory: SACK\n"
                          "Location: HALL\n%%\n"
                          "Ref: SACK\nName: a sack\nInventory: BAG\n%%\n")}},
               "Recursive Inventory reference: cannot put BAG into SACK"},
        Broken{"OversizedCopy",
               "",
               {{"chain.wrj", chainOf(101)}},
               "Oversized Inventory reference: cannot put T0 into L"},
        Broken{"MissingRecordSeparator",
               "",
               {{"check.wrj",
                 zoneWith("Ref: CAT\nName: a cat\nLocation: HALL\n\nA grey "
                          "cat.\n  ref: MOUSE\nName: a mouse\nLocation: "
                          "HALL\n%%\n")}},
               "[Record 3] Warning: line 2 of the free text of CAT reads as a "
               "field, is a %% missing before it? \"ref: MOUSE\""},
        Broken{"DuplicateReference",
               "",
               {{"check.wrj", zoneWith("Ref: PEBBLE\nName: a stone\n%%\n")}},
               "[Record 3] Warning: overwriting duplicate reference PEBBLE"},
        Broken{"RecordWithoutReference",
               "",
               {{"check.wrj", zoneWith("Name: a nameless thing\n%%\n")}},
               "[Record 3]: Not added to zone, no reference found"},
        Broken{"EmptyZone",
               "",
               {{"check.wrj", kCleanZone}, {"empty.wrj", "// nothing\n"}},
               "Ignoring empty zone: empty.wrj"},
        Broken{"MissingZoneLink",
               "",
               {{"check.wrj",
                 zoneWith("Ref: GATE\nName: the gate\nExits: W\u2192HALL\n"
                          "ZoneLinks: E\u2192ELSEWHERE:ROAD\n%%\n")}},
               "Cannot zonelink CHECK GATE (E), destination not found: "
               "ELSEWHERE:ROAD "},
        Broken{"DoorWithoutItsExit",
               "",
               {{"check.wrj",
                 zoneWith("Ref: DOOR\nName: a door\nNarrative:\n"
                          "Door: EXIT\u2192N\nLocation: HALL\n%%\n")}},
               "There is no exit \"north\" for Door \"a door\" to block, "
               "cannot add other side"},
        Broken{"UnreachableLocation",
               "",
               {{"check.wrj", zoneWith("Ref: ATTIC\nName: the attic\n"
                                       "Exits: D\u2192HALL\n%%\n")}},
               "Location CHECK:ATTIC (the attic) cannot be reached from any "
               "start location"},
        Broken{
            "ResetIntoAContainerThatCanBeGone",
            "",
            {{"check.wrj",
              zoneWith("Ref: SACK\nName: a sack\nInventory: CUP\n"
                       "Location: YARD\n%%\n"
                       "Ref: CUP\nName: a cup\nReset: AFTER\u21921m\n%%\n")}},
            "CUP in SACK in CHECK:YARD resets into a container that can be "
            "gone: SACK has no reset of its own and is not scenery"}),
    [](const auto& p) { return p.param.name; });

TEST(CheckArgumentsTest, VersionHelpAndBadArguments) {
  testing::TempDir logs("tarnway-check-args");
  ToolResult version = RunTool({"--version"}, logs);
  EXPECT_EQ(version.status, 0);
  // The version is a single line of output, so nothing else may be printed with it.
  ASSERT_EQ(version.output.size(), 1u);
  EXPECT_THAT(version.output[0], ::testing::StartsWith("tarnway v"));
  EXPECT_THAT(version.output[0], HasSubstr(", built with "));

  ToolResult help = RunTool({"--help"}, logs);
  EXPECT_EQ(help.status, 0);
  ASSERT_FALSE(help.output.empty());
  EXPECT_THAT(help.output[0], HasSubstr("Usage: "));
  EXPECT_THAT(help.output, Contains(HasSubstr("--check [PATH]")));

  // These are an unknown option, a word without an option, two options at once, a path too many,
  // and --check with an equals sign but no path.
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"--frobnicate"},
                                             {"extra"},
                                             {"--help", "--version"},
                                             {"--check", "a", "b"},
                                             {"--check="}}) {
    SCOPED_TRACE(::testing::PrintToString(args));
    ToolResult bad = RunTool(args, logs);
    // Status 2 tells a wrong call from a failed check, which ends with 1. The usage text then goes
    // to the log and the output stays empty, while --help, which asks for it, gets it as output.
    EXPECT_EQ(bad.status, 2);
    EXPECT_TRUE(bad.output.empty());
    EXPECT_THAT(bad.log, Contains(HasSubstr("Usage: ")));
  }
}

}  // namespace
}  // namespace tarnway::e2e
