// The reboot's failure path in the new process: every connection handed
// over is told and closed, and the process exits 1 for the service manager
// to start it afresh; and the check's lines an admin is shown.
#include "server/reboot.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "server/check_run.h"
#include "testing/temp_dir.h"

namespace tarnway::server {
namespace {

TEST(RebootDeathTest, ANewProcessThatCannotGoOnTellsEveryoneAndExitsOne) {
  int pair[2];
  // The pair stands in for a player's connection: pair[0] is the end handed over, pair[1] the
  // player's end, kept here to read what was sent.
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  Handover h;
  CarriedConnection c;
  c.fd = pair[0];
  h.connections.push_back(c);
  // The statement runs in a child process, so its exit ends only the child and its copy of
  // pair[0]. What it wrote waits in the socket until it is read below.
  EXPECT_EXIT(AbandonHandover(h, "the world loaded with warnings"),
              ::testing::ExitedWithCode(1),
              "Reboot failed in the new process: the world loaded with "
              "warnings. Telling 1 connections.");
  ::close(pair[0]);
  std::string told;
  char buf[512];
  // The end of the stream comes only once no process holds pair[0]; without the close above, this
  // read would wait for ever after the notice.
  for (ssize_t n; (n = ::read(pair[1], buf, sizeof buf)) > 0;) {
    told.append(buf, static_cast<size_t>(n));
  }
  EXPECT_EQ(told, kRebootFailedNotice);  // then the end of the stream
  ::close(pair[1]);
}

TEST(CheckProblemsTest, TheProblemsAndTheVerdictWithoutTheLoadingSteps) {
  const std::vector<std::string> log = {
      "Server started, logging using UTC timezone.",
      "Loading zones",
      "Loading fell.wrj: Greyfell (FELL)",
      "  Linking exits",
      "Unknown setting REBOOT.FOO: 2m",
      "Exit east of HALL leads to NOWHERE, which is not loaded",
      "Finished loading 4 zones.",
      "Check failed: 2 warnings.",
  };
  // A limit of 12 leaves room for everything, so this shows the filter alone: of eight lines, the
  // five about starting and loading go and the other three keep their order.
  EXPECT_EQ(CheckProblems(log, 12),
            (std::vector<std::string>{
                "Unknown setting REBOOT.FOO: 2m",
                "Exit east of HALL leads to NOWHERE, which is not loaded",
                "Check failed: 2 warnings."}));
  // At most `most`, the verdict kept.
  EXPECT_EQ(CheckProblems(log, 2),
            (std::vector<std::string>{
                "Exit east of HALL leads to NOWHERE, which is not loaded",
                "Check failed: 2 warnings."}));
}

TEST(RunCheckTest, ItsVerdictItsLinesAndItsTime) {
  struct Case {
    const char* name;
    const char* script;  // what the "binary" does with --check
    bool passed;
    std::vector<std::string> lines;
    // In these cases set only when the check was cut short: a script that exits 1 by itself has
    // its lines and an empty failure.
    std::string failure;
  } cases[] = {
      {"passes",
       "echo \"2027/01/03 00:10:21 Loading zones\"; "
       "echo \"2027/01/03 00:10:21 Check passed: no warnings.\"",
       true,
       {"Loading zones", "Check passed: no warnings."},
       ""},
      {"fails",
       "echo \"2027/01/03 00:10:21.5 load.cc:12: Check failed: 1 "
       "warning.\" >&2; exit 1",
       false,
       {"Check failed: 1 warning."},
       ""},
      {"takes too long",
       "sleep 30",
       false,
       {},
       "the check did not finish in time"},
      {"is killed", "kill -9 $$", false, {}, "the check ended by signal 9"},
      {"is given --check",
       "test \"$1\" = --check || exit 1; echo ok",
       true,
       {"ok"},
       ""},
  };
  for (const Case& c : cases) {
    testing::TempDir dir("tarnway-check-run");
    const std::string path =
        dir.WriteFile("fake", std::string("#!/bin/sh\n") + c.script + "\n");
    ASSERT_EQ(::chmod(path.c_str(), 0700), 0);
    const int exe = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(exe, 0);
    // The 500 ms cut off the 30 second sleep, and the other scripts must end within them. Lines
    // from either output stream lose their prefix: "2027/01/03 00:10:21.5 load.cc:12: Check
    // failed: 1 warning." gives "Check failed: 1 warning.", while "ok" has none and stays whole.
    CheckResult r = RunCheck(exe, path, std::chrono::milliseconds(500));
    ::close(exe);
    EXPECT_EQ(r.passed, c.passed) << c.name;
    EXPECT_EQ(r.lines, c.lines) << c.name;
    EXPECT_EQ(r.failure, c.failure) << c.name;
  }
}

}  // namespace
}  // namespace tarnway::server
