// The reboot's failure path in the new process: every connection handed
// over is told and closed, and the process exits 1 for the service manager
// to start it afresh; and the check's lines an admin is shown.
#include "server/reboot.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include "server/check_run.h"

namespace tarnway::server {
namespace {

TEST(RebootDeathTest, ANewProcessThatCannotGoOnTellsEveryoneAndExitsOne) {
  int pair[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  Handover h;
  CarriedConnection c;
  c.fd = pair[0];
  h.connections.push_back(c);
  EXPECT_EXIT(AbandonHandover(h, "the world loaded with warnings"),
              ::testing::ExitedWithCode(1),
              "Reboot failed in the new process: the world loaded with "
              "warnings. Telling 1 connections.");
  ::close(pair[0]);
  std::string told;
  char buf[512];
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

}  // namespace
}  // namespace tarnway::server
