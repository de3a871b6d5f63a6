// The network edge of the real server: what it logs when it starts
// listening, that it ends with a failure status when it cannot listen, and
// that it serves many connections from a fixed set of threads.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "e2e/support/dialogue.h"
#include "e2e/support/many_clients.h"
#include "e2e/support/process.h"
#include "e2e/support/tcp_client.h"
#include "e2e/support/test_server.h"
#include "testing/temp_dir.h"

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
  testing::TempDir dir("tarnway-e2e-data");
  testing::TempDir logs("tarnway-e2e-log");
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

// Thousands of connections, at the account prompt and idle, are held by
// the same threads that held one.
TEST(NetworkE2ETest, ThousandsOfConnectionsAreServedByAFixedSetOfThreads) {
  constexpr int kConnections = 2000;
  ASSERT_GE(RaiseOwnFileLimit(), kConnections + 100) << "too few descriptors";
  TestServerOptions options;
  options.settings = {"Server.IOThreads: 2", "Server.MaxPlayers: 3000"};
  TestServer server(options);
  auto first = Greeted(server);
  const int threads = ThreadsOf(server.Proc().Pid());
  ASSERT_GT(threads, 0);

  ManyClients many(server.Port(), kConnections);
  EXPECT_EQ(many.AwaitAll(kAccountAsk, std::chrono::seconds(120)),
            kConnections);
  EXPECT_EQ(ThreadsOf(server.Proc().Pid()), threads);
  // The first is still served as before.
  EXPECT_TRUE(Say(*first, "quit", kBye));
  many.SendLineAll("quit");
  EXPECT_EQ(many.AwaitAll(kBye, std::chrono::seconds(120)), kConnections);
  EXPECT_EQ(ThreadsOf(server.Proc().Pid()), threads);
}

// A bounded soak of the network edge: a thousand connections type at once
// for a few seconds (TARNWAY_NET_SOAK_SECONDS, default 3), each waiting for
// its answer before the next line; every one is answered again and again,
// the thread count stays, nothing fails, and each gets its farewell.
TEST(NetworkSoakE2ETest, AThousandTypingConnectionsAreAllServed) {
  constexpr int kConnections = 1000;
  ASSERT_GE(RaiseOwnFileLimit(), kConnections + 100) << "too few descriptors";
  int seconds = 3;
  if (const char* env = ::getenv("TARNWAY_NET_SOAK_SECONDS")) {
    seconds = std::max(1, std::atoi(env));
  }
  TestServerOptions options;
  options.settings = {"Server.IOThreads: 2", "Server.MaxPlayers: 2000"};
  TestServer server(options);
  ManyClients many(server.Port(), kConnections);
  ASSERT_EQ(many.AwaitAll(kAccountAsk, std::chrono::seconds(120)),
            kConnections);
  const int threads = ThreadsOf(server.Proc().Pid());

  // A too short account ID is answered and asked for again.
  std::vector<int> answers =
      many.Loop("x", "\x1b[35m>", std::chrono::seconds(seconds));
  int total = 0;
  for (int i = 0; i < kConnections; ++i) {
    EXPECT_GE(answers[static_cast<size_t>(i)], 1) << "connection " << i;
    total += answers[static_cast<size_t>(i)];
  }
  EXPECT_GE(total, kConnections);
  EXPECT_EQ(ThreadsOf(server.Proc().Pid()), threads);

  many.Pump(std::chrono::milliseconds(500));  // the last answers
  // A connection left at the password prompt takes the first "quit" as a
  // wrong password and the second as leaving.
  many.SendLineAll("quit");
  many.SendLineAll("quit");
  EXPECT_EQ(many.AwaitAll(kBye, std::chrono::seconds(120)), kConnections);
  for (const std::string& m : server.LogMessages()) {
    EXPECT_THAT(m, ::testing::Not(HasSubstr("PANICKED")));
  }
}

}  // namespace
}  // namespace tarnway::e2e
