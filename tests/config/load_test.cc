// Load: applying config.wrj and the start-up log it writes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "config/config.h"
#include "config/config_fixture.h"
#include "testing/log_capture.h"

namespace tarnway::config {
namespace {

using namespace std::chrono_literals;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;

// Runs Load on configuration text and checks both results: the global settings structs and the
// start-up log. The shared fixture writes the text as config.wrj in a fresh temporary directory,
// points TARNWAY_DIR there and captures the log; tests that need another path or no file call Load
// themselves. The settings are process-wide, so the base fixture resets them before and after a
// test. Several tests compare the log as a complete ordered list, so a start-up line that is
// added, dropped or moved must be changed here too.
constexpr const char* kStarted = "Server started, logging using UTC timezone.";
// Logged last, and only when Debug.LongLog is off, so tests use its absence to show that the long
// format was kept.
constexpr const char* kSwitching = "Switching to short log format.";

class LoadTest : public ConfigFixture {
 protected:
  // Writes {D}/config.wrj, points TARNWAY_DIR at {D} and loads it.
  void LoadFile(std::string_view content) {
    // The file and the variable must be in place before Load, which reads both during the call.
    WriteFile("config.wrj", content);
    SetEnv(dir_);
    Load();
  }

  // Fits only loads that found no file. After a successful load Server.DataDir holds the file's
  // directory and SetPermissions the result of the permission check, so the comparison of the
  // whole Server struct would fail.
  void ExpectDefaults() {
    EXPECT_EQ(Server, ServerSettings{});
    EXPECT_EQ(Quota, QuotaSettings{});
    EXPECT_EQ(Stats, StatsSettings{});
    EXPECT_EQ(Inventory, InventorySettings{});
    EXPECT_EQ(Login, LoginSettings{});
    EXPECT_EQ(Debug, DebugSettings{});
  }

  // A fixture member, so it is constructed before SetUp runs and destroyed after TearDown; lines
  // logged by Load in the test body fall within its life.
  testing::LogCapture log_;
};

// The keys mix upper and lower case on purpose, and the booleans go through the accepted spellings
// 1, t, T, true, True and TRUE. The text after the blank line is the record's free text, which
// becomes the greeting.
TEST_F(LoadTest, AppliesEveryKeyInAnyCase) {
  LoadFile(
      "Server.Host: 0.0.0.0\n"
      "server.port: 5555\n"
      "SERVER.IDLETIMEOUT: 1h30m\n"
      "Server.MaxPlayers: 64\n"
      "Server.LogClient: true\n"
      "Server.AutoSave: 90s\n"
      "Server.NoDelay: false\n"
      "Quota.Window: 30s\n"
      "Quota.Timeout: 2m\n"
      "Quota.Stats: 1h\n"
      "Stats.Rate: 0s\n"
      "Stats.GC: T\n"
      "Inventory.CrowdSize: 3\n"
      "Login.AccountLength: 6\n"
      "Login.PasswordLength: 12\n"
      "Login.SaltLength: 16\n"
      "Debug.LongLog: 1\n"
      "Debug.Panic: True\n"
      "Debug.AllowDump: TRUE\n"
      "Debug.AllowDebug: t\n"
      "Debug.Events: true\n"
      "Debug.Things: 1\n"
      "\n"
      "[GREEN]Welcome[RESET]\n"
      "to the game.\n");

  EXPECT_EQ(Server.Host, "0.0.0.0");
  EXPECT_EQ(Server.Port, "5555");
  // The colour names turn into terminal escape sequences, and the line break between the two lines
  // of text becomes one space.
  EXPECT_EQ(Server.Greeting, "\x1b[32mWelcome\x1b[0m to the game.");
  EXPECT_EQ(Server.IdleTimeout, 90min);
  EXPECT_EQ(Server.MaxPlayers, 64);
  EXPECT_TRUE(Server.LogClient);
  EXPECT_EQ(Server.AutoSave, 90s);
  EXPECT_FALSE(Server.NoDelay);
  // Neither this nor SetPermissions is set by a key above: the directory comes from where the file
  // was found, and the flag from the permission check made there.
  EXPECT_EQ(Server.DataDir, dir_);
  EXPECT_TRUE(Server.SetPermissions);
  EXPECT_EQ(Quota.Window, 30s);
  EXPECT_EQ(Quota.Timeout, 2min);
  EXPECT_EQ(Quota.Stats, 1h);
  EXPECT_EQ(Stats.Rate, 0s);
  EXPECT_TRUE(Stats.GC);
  EXPECT_EQ(Inventory.CrowdSize, 3);
  EXPECT_EQ(Login.AccountLength, 6);
  EXPECT_EQ(Login.PasswordLength, 12);
  EXPECT_EQ(Login.SaltLength, 16);
  EXPECT_EQ(Debug, (DebugSettings{.LongLog = true,
                                  .Panic = true,
                                  .AllowDump = true,
                                  .AllowDebug = true,
                                  .Events = true,
                                  .Things = true}));
  EXPECT_FALSE(log_.Contains("Unknown setting"));
}

// Values are kept as written: the relative certificate path is not joined to the data directory,
// and the colons in ::1 stay part of the value, since the key ends at the first colon.
TEST_F(LoadTest, AppliesTheWebAndTlsKeys) {
  LoadFile(
      "Server.TLSPort: 4443\n"
      "Web.Host: ::1\n"
      "web.port: 4080\n"
      "Web.TLSPort: 4081\n"
      "Web.Root: /srv/tarnway/web\n"
      "TLS.Cert: tls/chain.pem\n"
      "tls.key: /etc/tarnway/key.pem\n");
  EXPECT_EQ(Server.TLSPort, "4443");
  EXPECT_EQ(Web, (WebSettings{.Host = "::1",
                              .Port = "4080",
                              .TLSPort = "4081",
                              .Root = "/srv/tarnway/web"}));
  EXPECT_EQ(TLS, (TLSSettings{.Cert = "tls/chain.pem",
                              .Key = "/etc/tarnway/key.pem"}));
  EXPECT_FALSE(log_.Contains("Unknown setting"));
}

TEST_F(LoadTest, WebAndTlsAreOffByDefault) {
  LoadFile("Server.Port: 4001\n");
  // Ports are strings, so the value for a listener that is off is the text 0, not an empty string.
  EXPECT_EQ(Server.TLSPort, "0");
  EXPECT_EQ(Web, WebSettings{});
  EXPECT_EQ(Web.Port, "0");
  EXPECT_EQ(Web.TLSPort, "0");
  EXPECT_EQ(TLS, TLSSettings{});
}

TEST_F(LoadTest, AppliesTheMsspKeysWithDefaultsForTheRest) {
  LoadFile(
      "Mssp.Name: Greyfell Tales\n"
      "mssp.contact: admin@example.org\n"
      "Mssp.Website:   https://example.org/  \n"
      "Mssp.Status: Open Beta\n");
  // Starting from a default struct makes the comparison cover the fields the file leaves out as
  // well. The website's surrounding spaces are gone, while the space inside a value such as Open
  // Beta stays.
  MsspSettings want;
  want.Name = "Greyfell Tales";
  want.Contact = "admin@example.org";
  want.Website = "https://example.org/";
  want.Status = "Open Beta";
  EXPECT_EQ(Mssp, want);
  // Spelled out because want takes its language from the same defaults and would follow a change
  // to them unnoticed.
  EXPECT_EQ(Mssp.Language, "English");
  EXPECT_FALSE(log_.Contains("Unknown setting"));
}

TEST_F(LoadTest, OnlyFirstRecordApplies) {
  LoadFile("Server.Port: 1111\n%%\nServer.Port: 2222\nLogin.SaltLength: 8\n");
  // The %% line ends the first record, so the second Server.Port neither overrides 1111 nor counts
  // as a duplicate.
  EXPECT_EQ(Server.Port, "1111");
  EXPECT_EQ(Login.SaltLength, 32);
}

// A value that does not decode takes the built-in default, with a line
// naming the setting and the value; an empty boolean is true.
TEST_F(LoadTest, BadAndEmptyValues) {
  LoadFile("Server.MaxPlayers: lots\nDebug.Panic:\nServer.IdleTimeout: soon\n");
  EXPECT_EQ(Server.MaxPlayers, 1024);
  EXPECT_TRUE(Debug.Panic);
  EXPECT_EQ(Server.IdleTimeout, 10min);
  // The log shows the key in upper case, the value in quotes, the accepted range and the default
  // put in its place. Durations are printed with their smaller units, so a default of ten minutes
  // reads 10m0s.
  EXPECT_TRUE(log_.Contains(
      "Setting SERVER.MAXPLAYERS has invalid value \"lots\" (want a whole "
      "number from 1 to 1000000), using default: 1024"));
  EXPECT_TRUE(log_.Contains(
      "Setting SERVER.IDLETIMEOUT has invalid value \"soon\" (want a "
      "duration from 1s to 8760h0m0s), using default: 10m0s"));
}

// Each value is unusable for its setting: the setting keeps its built-in
// default and one line names the setting and the value as written.
struct InvalidCase {
  // Becomes the last part of the test's name, so it must be unique in the list and hold only
  // letters, digits and underscores.
  std::string name;
  std::string line;    // "Key: value"
  std::string logged;  // the key and quoted value the log line shows
};

class InvalidSettingTest : public LoadTest,
                           public ::testing::WithParamInterface<InvalidCase> {};

TEST_P(InvalidSettingTest, KeepsTheBuiltInDefaultAndSaysSo) {
  LoadFile(GetParam().line + "\n");
  // Works on a copy because a load that found its file has already filled in these two fields.
  // Putting their defaults back lets one comparison show that the bad line changed nothing else in
  // the struct.
  ServerSettings server = Server;  // where the file is, and what it allows
  server.DataDir = ServerSettings{}.DataDir;
  server.SetPermissions = ServerSettings{}.SetPermissions;
  EXPECT_EQ(server, ServerSettings{});
  EXPECT_EQ(Quota, QuotaSettings{});
  EXPECT_EQ(Stats, StatsSettings{});
  EXPECT_EQ(Inventory, InventorySettings{});
  EXPECT_EQ(Login, LoginSettings{});
  EXPECT_EQ(Debug, DebugSettings{});
  const std::vector<std::string> lines = log_.Messages();
  // Searching at position 0 ties the key to the start of the message, and the text after the
  // quoted value ties down its end. For Server.Port: -1 the message must begin with: Setting
  // SERVER.PORT has invalid value "-1" (want. GetParam is a static member, so the lambda needs no
  // capture.
  const auto said = std::count_if(lines.begin(), lines.end(), [](auto& m) {
    return m.find("Setting " + GetParam().logged + " (want ") == 0 &&
           m.find(", using default: ") != std::string::npos;
  });
  // Exactly one: none would mean the default was taken silently, two that the same value was
  // reported twice.
  EXPECT_EQ(said, 1) << ::testing::PrintToString(lines);
}

// Durations need a known unit directly after the number, so 600, 10 min and 1d all fail. The huge
// values also test overflow: 9000000h is about 3.2e19 nanoseconds, beyond a signed 64-bit count,
// and the twenty nines exceed 64 bits. Other cases lie just outside a limit whose inside neighbour
// is accepted by ValuesAtTheEndsOfTheirRangesApply, such as 512 against 511 for
// Login.AccountLength and 18 against 19 for Login.HashMemory. When a range changes, change both
// places.
INSTANTIATE_TEST_SUITE_P(
    Values, InvalidSettingTest,
    ::testing::Values(
        InvalidCase{"IdleTimeoutWord", "Server.IdleTimeout: abc",
                    "SERVER.IDLETIMEOUT has invalid value \"abc\""},
        InvalidCase{"IdleTimeoutNoUnit", "Server.IdleTimeout: 600",
                    "SERVER.IDLETIMEOUT has invalid value \"600\""},
        InvalidCase{"IdleTimeoutMin", "Server.IdleTimeout: 10 min",
                    "SERVER.IDLETIMEOUT has invalid value \"10 min\""},
        InvalidCase{"IdleTimeoutDays", "Server.IdleTimeout: 1d",
                    "SERVER.IDLETIMEOUT has invalid value \"1d\""},
        InvalidCase{"IdleTimeoutZero", "Server.IdleTimeout: 0s",
                    "SERVER.IDLETIMEOUT has invalid value \"0s\""},
        InvalidCase{"IdleTimeoutHuge", "Server.IdleTimeout: 9000000h",
                    "SERVER.IDLETIMEOUT has invalid value \"9000000h\""},
        InvalidCase{"AutoSaveNoUnit", "Server.AutoSave: 300",
                    "SERVER.AUTOSAVE has invalid value \"300\""},
        InvalidCase{"PortTooBig", "Server.Port: 70000",
                    "SERVER.PORT has invalid value \"70000\""},
        InvalidCase{"PortNegative", "Server.Port: -1",
                    "SERVER.PORT has invalid value \"-1\""},
        InvalidCase{"PortName", "Server.Port: telnet",
                    "SERVER.PORT has invalid value \"telnet\""},
        InvalidCase{"PortEmpty",
                    "Server.Port:", "SERVER.PORT has invalid value \"\""},
        InvalidCase{"HostEmpty",
                    "Server.Host:", "SERVER.HOST has invalid value \"\""},
        InvalidCase{"MaxPlayersZero", "Server.MaxPlayers: 0",
                    "SERVER.MAXPLAYERS has invalid value \"0\""},
        InvalidCase{"MaxPlayersHuge", "Server.MaxPlayers: 99999999999999999999",
                    "SERVER.MAXPLAYERS has invalid value "
                    "\"99999999999999999999\""},
        InvalidCase{"LogClientWord", "Server.LogClient: yes",
                    "SERVER.LOGCLIENT has invalid value \"yes\""},
        InvalidCase{"NoDelayWord", "Server.NoDelay: sometimes",
                    "SERVER.NODELAY has invalid value \"sometimes\""},
        InvalidCase{"QuotaWindowNegative", "Quota.Window: -5s",
                    "QUOTA.WINDOW has invalid value \"-5s\""},
        InvalidCase{"StatsRateWord", "Stats.Rate: often",
                    "STATS.RATE has invalid value \"often\""},
        InvalidCase{"CrowdSizeNegative", "Inventory.CrowdSize: -1",
                    "INVENTORY.CROWDSIZE has invalid value \"-1\""},
        InvalidCase{"AccountLengthOverLine", "Login.AccountLength: 512",
                    "LOGIN.ACCOUNTLENGTH has invalid value \"512\""},
        InvalidCase{"AccountLengthZero", "Login.AccountLength: 0",
                    "LOGIN.ACCOUNTLENGTH has invalid value \"0\""},
        InvalidCase{"PasswordLengthOverLine", "Login.PasswordLength: 600",
                    "LOGIN.PASSWORDLENGTH has invalid value \"600\""},
        InvalidCase{"SaltLengthZero", "Login.SaltLength: 0",
                    "LOGIN.SALTLENGTH has invalid value \"0\""},
        InvalidCase{"SaltLengthShort", "Login.SaltLength: 8",
                    "LOGIN.SALTLENGTH has invalid value \"8\""},
        InvalidCase{"SaltLengthHuge", "Login.SaltLength: 100000",
                    "LOGIN.SALTLENGTH has invalid value \"100000\""},
        InvalidCase{"HashMemoryBelowTheFloor", "Login.HashMemory: 18",
                    "LOGIN.HASHMEMORY has invalid value \"18\""},
        InvalidCase{"HashMemoryHuge", "Login.HashMemory: 1025",
                    "LOGIN.HASHMEMORY has invalid value \"1025\""},
        InvalidCase{"HashPassesOne", "Login.HashPasses: 1",
                    "LOGIN.HASHPASSES has invalid value \"1\""},
        InvalidCase{"HashPassesHuge", "Login.HashPasses: 17",
                    "LOGIN.HASHPASSES has invalid value \"17\""},
        InvalidCase{"ResumeTimeZero", "Reboot.ResumeTime: 0s",
                    "REBOOT.RESUMETIME has invalid value \"0s\""},
        InvalidCase{"ResumeTimeOverAnHour", "Reboot.ResumeTime: 61m",
                    "REBOOT.RESUMETIME has invalid value \"61m\""},
        InvalidCase{"DebugWord", "Debug.Events: maybe",
                    "DEBUG.EVENTS has invalid value \"maybe\""}),
    [](const auto& p) { return p.param.name; });

// Limits are inclusive. Each value here is one that a comparison written with < instead of <=
// would wrongly refuse.
TEST_F(LoadTest, ValuesAtTheEndsOfTheirRangesApply) {
  LoadFile(
      "Server.Port: 65535\nServer.IdleTimeout: 1s\nServer.MaxPlayers: 1\n"
      "Login.AccountLength: 511\nLogin.PasswordLength: 1\n"
      "Login.SaltLength: 16\nInventory.CrowdSize: 0\nQuota.Window: 0s\n"
      "Login.HashMemory: 19\nLogin.HashPasses: 16\n"
      "Reboot.ResumeTime: 1h\n");
  EXPECT_EQ(Server.Port, "65535");
  EXPECT_EQ(Server.IdleTimeout, 1s);
  EXPECT_EQ(Server.MaxPlayers, 1);
  EXPECT_EQ(Login.AccountLength, 511);
  EXPECT_EQ(Login.PasswordLength, 1);
  EXPECT_EQ(Login.SaltLength, 16);
  EXPECT_EQ(Login.HashMemory, 19);
  EXPECT_EQ(Login.HashPasses, 16);
  EXPECT_EQ(Reboot.ResumeTime, 1h);
  EXPECT_EQ(Inventory.CrowdSize, 0);
  // Also covers values not read back above, such as Quota.Window: 0s, since a refused value logs a
  // line starting with this word. The usual line about permissions begins with Set, not Setting,
  // and so does not match.
  EXPECT_THAT(log_.Messages(),
              Not(Contains(::testing::StartsWith("Setting "))));
}

TEST_F(LoadTest, UnknownSettingIsLoggedAndOthersApply) {
  LoadFile("Server.Colour: blue  sky\nServer.Port: 9\nServer.DataDir: /etc\n");
  // The key is logged in upper case but the value unchanged, including its two spaces.
  EXPECT_THAT(log_.Messages(),
              Contains("Unknown setting SERVER.COLOUR: blue  sky"));
  // DataDir has no key: it always comes from where the file is.
  EXPECT_THAT(log_.Messages(),
              Contains("Unknown setting SERVER.DATADIR: /etc"));
  EXPECT_EQ(Server.DataDir, dir_);
  EXPECT_EQ(Server.Port, "9");
}

TEST_F(LoadTest, LogsStartUpInLongFormatThenSwitches) {
  LoadFile("Server.Port: 4002\n");

  // ElementsAre wants these messages in this order and no others.
  EXPECT_THAT(
      log_.Messages(),
      ElementsAre(kStarted, "Found environment variable TARNWAY_DIR=" + dir_,
                  "Found configuration file: " + Path("config.wrj"),
                  "Loading: " + Path("config.wrj"), "Data Path: " + dir_,
                  "Set permissions on player account files: true",
                  "IP connection quotas are disabled.", kSwitching));
  auto lines = log_.Lines();
  // An ASSERT, because the code below calls lines.back(), which is undefined on an empty vector.
  ASSERT_EQ(lines.size(), 8u);
  for (auto& line : lines) {
    // MatchesRegex has to match the whole string, so the newline is checked here and then removed;
    // the loop takes references so that the removal reaches the stored lines.
    ASSERT_TRUE(line.ends_with('\n'));
    line.pop_back();
  }
  constexpr const char* kDateTime =
      "[0-9]{4}/[0-9]{2}/[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}";
  // Leaves out the last line, which is checked separately below. Writing i + 1 < size() avoids the
  // unsigned wrap-around that size() - 1 would have on an empty vector.
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    // The long format adds microseconds and the source file and line to the date and time.
    EXPECT_THAT(lines[i],
                ::testing::MatchesRegex(std::string(kDateTime) +
                                        "[.][0-9]{6} [a-z_]+[.]cc:[0-9]+: .+"));
  }
  // The notice itself already has the short prefix, without microseconds or source position, so
  // the format must change before this line is logged.
  EXPECT_THAT(lines.back(), ::testing::MatchesRegex(std::string(kDateTime) +
                                                    " Switching to short log "
                                                    "format[.]"));
  EXPECT_FALSE(log::LongFormat());
  // The permission check creates this file in the data directory and has to remove it again.
  EXPECT_FALSE(Exists("check.tmp"));
}

TEST_F(LoadTest, LongLogKeepsLongFormat) {
  LoadFile("Debug.LongLog: true\n");
  // The fixture starts each test in the long format, so this shows that Load did not switch it
  // off.
  EXPECT_TRUE(log::LongFormat());
  EXPECT_THAT(log_.Messages(), Not(Contains(kSwitching)));
  EXPECT_THAT(log_.Messages(), Contains("IP connection quotas are disabled."));
}

TEST_F(LoadTest, DataDirIsDirectoryOfTheFile) {
  WriteFile("game/test.wrj", "Server.Port: 1\n");
  // The variable may name a file instead of a directory, and that file need not be called
  // config.wrj. The data directory is then the file's parent, not the working directory.
  SetEnv(Path("game/test.wrj"));
  Load();
  EXPECT_EQ(Server.DataDir, Path("game"));
  EXPECT_TRUE(log_.Contains("Data Path: " + Path("game")));
  EXPECT_FALSE(Exists("game/check.tmp"));
}

// A file without any record still counts as a configuration file: it sets
// nothing, and the permission check and settings log still run.
class EmptyFileTest : public LoadTest,
                      public ::testing::WithParamInterface<const char*> {};

TEST_P(EmptyFileTest, RunsRemainingSteps) {
  LoadFile(GetParam());
  // The same messages as for a file with a real setting, so an empty file is told apart from a
  // missing one, which stops the load early.
  EXPECT_THAT(
      log_.Messages(),
      ElementsAre(kStarted, "Found environment variable TARNWAY_DIR=" + dir_,
                  "Found configuration file: " + Path("config.wrj"),
                  "Loading: " + Path("config.wrj"), "Data Path: " + dir_,
                  "Set permissions on player account files: true",
                  "IP connection quotas are disabled.", kSwitching));
  EXPECT_EQ(Server.Port, "4001");
  EXPECT_TRUE(Server.SetPermissions);
}

// An empty file, one with only comments, and one with only record separators, the second of them
// indented. Without a name generator the tests are numbered 0 to 2.
INSTANTIATE_TEST_SUITE_P(Contents, EmptyFileTest,
                         ::testing::Values("", "// nothing here\n// at all\n",
                                           "%%\n  %%\n"));

struct QuotaCase {
  const char* name;
  const char* config;
  // The messages expected between the permissions line and the final notice of the format switch,
  // in order.
  std::vector<std::string> want;
};

class QuotaLogTest : public LoadTest,
                     public ::testing::WithParamInterface<QuotaCase> {};

TEST_P(QuotaLogTest, LogsQuotaSettings) {
  LoadFile(GetParam().config);
  auto messages = log_.Messages();
  // The quota messages directly follow this line, so it serves as the marker for where they begin.
  auto it = std::find(messages.begin(), messages.end(),
                      "Set permissions on player account files: true");
  ASSERT_NE(it, messages.end());
  // Drops the marker in front and the format notice at the end. A case must therefore not set
  // Debug.LongLog: without the notice, end() - 1 would cut off the last quota message instead.
  std::vector<std::string> quota(std::next(it), messages.end() - 1);
  EXPECT_EQ(quota, GetParam().want);
}

// Quota.Window alone turns quotas on: the first case sets the other two keys and still gets the
// single disabled line. Without Quota.Timeout the window also serves as the reset period, so 600s
// appears twice as 10m0s, while a timeout of 90m is shown as 1h30m0s.
INSTANTIATE_TEST_SUITE_P(
    Settings, QuotaLogTest,
    ::testing::Values(
        QuotaCase{"Disabled",
                  "Quota.Timeout: 1h\nQuota.Stats: 1m\n",
                  {"IP connection quotas are disabled."}},
        QuotaCase{"WindowOnly",
                  "Quota.Window: 600s\n",
                  {"Per IP connection quota is 4 in 10m0s, reset after no "
                   "connections for 10m0s.",
                   "Quota statistics logging disabled."}},
        QuotaCase{"WindowAndTimeout",
                  "Quota.Window: 10s\nQuota.Timeout: 90m\n",
                  {"Per IP connection quota is 4 in 10s, reset after 1h30m0s.",
                   "Quota statistics logging disabled."}},
        QuotaCase{"WithStats",
                  "Quota.Window: 1m\nQuota.Stats: 30s\n",
                  {"Per IP connection quota is 4 in 1m0s, reset after no "
                   "connections for 1m0s.",
                   "Minimum quota statistics logging period is 30s."}}),
    [](const auto& c) { return c.param.name; });

// Without a file the defaults stay, no permission check is made and the log
// keeps its long format.
TEST_F(LoadTest, NoneKeepsDefaults) {
  // This word asks for no file at all, so Load reports that the defaults are used instead of an
  // error.
  SetEnv("none");
  Load();
  EXPECT_THAT(
      log_.Messages(),
      ElementsAre(kStarted, "Found environment variable TARNWAY_DIR=none",
                  "No configuration file used. Using defaults."));
  ExpectDefaults();
  EXPECT_TRUE(log::LongFormat());
}

TEST_F(LoadTest, MissingFileKeepsDefaults) {
  // The fixture has removed TARNWAY_DIR, so Load falls back to data/config.wrj under the working
  // directory, which is the fresh temporary directory. The log therefore has no line about the
  // variable, and the error gives the absolute path.
  Load();
  EXPECT_THAT(log_.Messages(),
              ElementsAre(kStarted, "Configuration file error: open " +
                                        Path("data/config.wrj") +
                                        ": No such file or directory"));
  ExpectDefaults();
  EXPECT_TRUE(log::LongFormat());
  // The load ends at the missing file, before the permission check.
  EXPECT_FALSE(Exists("data/check.tmp"));
}

}  // namespace
}  // namespace tarnway::config
