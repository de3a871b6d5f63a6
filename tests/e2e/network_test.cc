// The network edge of the real server: what it logs when it starts
// listening, that it ends with a failure status when it cannot listen, and
// that it serves many connections from a fixed set of threads.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "e2e/support/process.h"
#include "e2e/support/tcp_client.h"
#include "e2e/support/temp_dir.h"
#include "e2e/support/test_server.h"

namespace tarnway::e2e {
namespace {

using ::testing::HasSubstr;

TEST(NetworkE2ETest, LogsTheFileLimitAndHowPlayersConnect) {
  TestServer server;
  EXPECT_TRUE(server.WaitForLog("Open file limit: "));
  EXPECT_TRUE(server.WaitForLog("Players connect with: telnet 127.0.0.1 " +
                                std::to_string(server.Port())));
}

TEST(NetworkE2ETest, AServerThatCannotListenLogsWhyAndExitsWithFailure) {
  TestServer holder;  // holds the port
  TempDir dir("tarnway-e2e-data");
  TempDir logs("tarnway-e2e-log");
  dir.WriteFile("config.wrj", "Server.Port: " + std::to_string(holder.Port()) +
                                  "\nStats.Rate: 0s\n\nWelcome.\n");
  dir.WriteFile("zones/test.wrj", kTinyZone);
  dir.MakeDir("players");
  ProcessOptions p;
  p.binary = TARNWAY_BINARY;
  p.env["TARNWAY_DIR"] = dir.Path();
  p.working_dir = dir.Path();
  p.stderr_path = logs.Join("stderr.log");
  Process second(p);
  ASSERT_TRUE(second.Wait(std::chrono::seconds(30)));
  EXPECT_EQ(second.ExitCode(), 1);
  std::string log;
  for (const std::string& line : ReadLines(p.stderr_path)) log += line + "\n";
  EXPECT_THAT(log, HasSubstr("Error setting up listener: "));
  // The first server is unharmed.
  TcpClient c(holder.Port());
  EXPECT_TRUE(c.ReadUntil("Welcome to the test server."));
}

}  // namespace
}  // namespace tarnway::e2e
