// Starts the real server binary with a temporary data directory and checks
// what it logs while it loads its configuration.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "e2e/support/log_lines.h"
#include "e2e/support/process.h"
#include "testing/temp_dir.h"

namespace tarnway::e2e {
namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

constexpr const char* kSwitching = "Switching to short log format.";

class StartupTest : public ::testing::Test {
 protected:
  // Starts the server in `cwd` (default: the temp dir) with TARNWAY_DIR set
  // to `tarnway_dir`, or removed when it has no value.
  void Start(std::optional<std::string> tarnway_dir,
             std::string cwd = std::string()) {
    ProcessOptions options;
    options.binary = TARNWAY_BINARY;
    options.env["TARNWAY_DIR"] = std::move(tarnway_dir);
    options.working_dir = cwd.empty() ? dir_.Path() : cwd;
    options.stderr_path = log_path_;
    process_ = std::make_unique<Process>(options);
  }

  // Waits until `message` is logged, then stops the server; returns every
  // line logged by then.
  std::vector<LogLine> RunUntil(const std::string& message) {
    bool seen = WaitForLines(*process_, log_path_, [&](const auto& lines) {
      return std::ranges::any_of(ParseLogLines(lines), [&](const LogLine& l) {
        return l.message == message;
      });
    });
    return stopAndRead(seen, message);
  }

  // Waits until `message` and at least one line after it are logged, or the
  // server ends; then stops it. The line after shows what the server did
  // next, such as whether it switched the log format.
  std::vector<LogLine> RunPast(const std::string& message) {
    bool seen = WaitForLines(*process_, log_path_, [&](const auto& lines) {
      auto parsed = ParseLogLines(lines);
      auto it = std::ranges::find(parsed, message, &LogLine::message);
      return it != parsed.end() && std::next(it) != parsed.end();
    });
    if (!seen && !process_->Running()) seen = true;  // It ended: all is there.
    return stopAndRead(seen, message);
  }

  testing::TempDir dir_{"tarnway-startup"};
  testing::TempDir logs_{"tarnway-startup-log"};
  std::string log_path_ = logs_.Join("stderr.log");
  std::unique_ptr<Process> process_;

 private:
  std::vector<LogLine> stopAndRead(bool seen, const std::string& message) {
    process_->Stop();
    auto lines = ParseLogLines(ReadLines(log_path_));
    EXPECT_TRUE(seen) << "never logged: " << message;
    return lines;
  }
};

// The messages of the first `n` lines (fewer when fewer were logged).
std::vector<std::string> firstMessages(const std::vector<LogLine>& lines,
                                       size_t n) {
  auto messages = Messages(lines);
  messages.resize(std::min(n, messages.size()));
  return messages;
}

bool hasMessage(const std::vector<LogLine>& lines, const std::string& m) {
  return std::ranges::find(lines, m, &LogLine::message) != lines.end();
}

TEST_F(StartupTest, AppliesConfigurationFileAndSwitchesToShortFormat) {
  // Port 0 keeps this server off the default port others may be using.
  std::string config = dir_.WriteFile("config.wrj",
                                      "// Settings for the start-up test.\n"
                                      "Quota.Window: 10m\n"
                                      "Server.MaxPlayers: lots\n"
                                      "Server.Port: 0\n"
                                      "Frobnicate.Level: 3\n");
  Start(dir_.Path());
  auto lines = RunUntil(kSwitching);

  auto it =
      std::ranges::find(lines, std::string(kSwitching), &LogLine::message);
  ASSERT_NE(it, lines.end());
  std::vector<LogLine> loading(lines.begin(), std::next(it));
  ASSERT_EQ(loading.size(), 11u) << ::testing::PrintToString(Messages(lines));
  auto messages = Messages(loading);
  EXPECT_THAT(
      std::vector(messages.begin(), messages.begin() + 4),
      ElementsAre("Server started, logging using UTC timezone.",
                  "Found environment variable TARNWAY_DIR=" + dir_.Path(),
                  "Found configuration file: " + config, "Loading: " + config));
  // The fields of a record come in no particular order.
  EXPECT_THAT(
      std::vector(messages.begin() + 4, messages.begin() + 6),
      UnorderedElementsAre(
          "Unknown setting FROBNICATE.LEVEL: 3",
          "Setting SERVER.MAXPLAYERS has invalid value \"lots\" (want a whole "
          "number from 1 to 1000000), using default: 1024"));
  EXPECT_THAT(
      std::vector(messages.begin() + 6, messages.end()),
      ElementsAre("Data Path: " + dir_.Path(),
                  "Set permissions on player account files: true",
                  "Per IP connection quota is 4 in 10m0s, reset after no "
                  "connections for 10m0s.",
                  "Quota statistics logging disabled.", kSwitching));

  for (size_t i = 0; i + 1 < loading.size(); ++i) {
    EXPECT_EQ(loading[i].format, LogFormat::kLong) << loading[i].message;
    EXPECT_THAT(loading[i].source,
                ::testing::MatchesRegex("[a-z_]+[.]cc:[0-9]+"));
  }
  EXPECT_EQ(loading.back().format, LogFormat::kShort);
  for (auto after = std::next(it); after != lines.end(); ++after) {
    EXPECT_EQ(after->format, LogFormat::kShort) << after->message;
  }
  EXPECT_FALSE(dir_.Exists("check.tmp"));
}

class NoFileTest : public StartupTest,
                   public ::testing::WithParamInterface<const char*> {};

TEST_P(NoFileTest, NoneInAnyCaseKeepsDefaultsAndLongFormat) {
  Start(GetParam());
  auto lines = RunPast("No configuration file used. Using defaults.");

  EXPECT_THAT(firstMessages(lines, 3),
              ElementsAre("Server started, logging using UTC timezone.",
                          std::string("Found environment variable "
                                      "TARNWAY_DIR=") +
                              GetParam(),
                          "No configuration file used. Using defaults."));
  for (const auto& line : lines) {
    EXPECT_EQ(line.format, LogFormat::kLong) << line.message;
  }
  EXPECT_FALSE(hasMessage(lines, kSwitching));
}

INSTANTIATE_TEST_SUITE_P(Spellings, NoFileTest,
                         ::testing::Values("NONE", "none", "NoNe"));

TEST_F(StartupTest, MissingDefaultFileIsLoggedAndDefaultsKept) {
  // Without TARNWAY_DIR the file is data/config.wrj under the working
  // directory, which this one lacks.
  Start(std::nullopt);
  std::string error = "Configuration file error: open " +
                      dir_.Join("data/config.wrj") +
                      ": No such file or directory";
  auto lines = RunPast(error);

  EXPECT_THAT(
      firstMessages(lines, 2),
      ElementsAre("Server started, logging using UTC timezone.", error));
  for (const auto& line : lines) {
    EXPECT_EQ(line.format, LogFormat::kLong) << line.message;
  }
  EXPECT_FALSE(hasMessage(lines, kSwitching));
  EXPECT_FALSE(dir_.Exists("check.tmp"));
}

TEST_F(StartupTest, LongLogKeepsLongFormatAfterLoading) {
  // An empty boolean value means true.
  dir_.WriteFile("game/settings.wrj", "Debug.LongLog:\nServer.Port: 0\n");
  Start(dir_.Join("game/settings.wrj"));
  auto lines = RunPast("IP connection quotas are disabled.");

  EXPECT_TRUE(hasMessage(lines, "Data Path: " + dir_.Join("game")));
  for (const auto& line : lines) {
    EXPECT_EQ(line.format, LogFormat::kLong) << line.message;
  }
  EXPECT_FALSE(hasMessage(lines, kSwitching));
}

}  // namespace
}  // namespace tarnway::e2e
