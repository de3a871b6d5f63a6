// A reboot's side of the server over real loopback sockets: connections
// held for a hand-over take no lines and send nothing more until carried
// on, newcomers meanwhile are turned away, and a socket handed over is served
// again by Adopt with the input it had not handled yet, in order.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include "comms/server.h"
#include "loopback.h"

namespace tarnway::comms {
namespace {

using namespace testing;  // NOLINT: the loopback helpers
using tarnway::testing::LogCapture;

class HandOverTest : public ::testing::Test {
 protected:
  void SetUp() override { InstallEcho(); }
  void TearDown() override { SetFrontendFactory(nullptr); }
  LogCapture cap_;  // first: outlives the servers' threads
};

TEST_F(HandOverTest, AHeldConnectionHandlesNothingUntilCarriedOn) {
  TestServer s({});
  TestClient c(s.Port());
  ASSERT_TRUE(c.ReadUntil("hello\r\n"));
  c.Send("first\n");
  ASSERT_TRUE(c.ReadUntil("echo:first|"));

  std::vector<Server::HandOff> offs = s.server().HandOver(5s);
  ASSERT_EQ(offs.size(), 1u);
  EXPECT_GT(offs[0].state.fd, 2);
  EXPECT_EQ(offs[0].state.unread, "");
  // Writes from other threads while held are dropped, not sent later.
  offs[0].conn->Write("while held\n");
  c.Send("typed while held\n");
  std::this_thread::sleep_for(200ms);
  c.ReadReady();
  EXPECT_EQ(c.Received().find("while held|"), std::string::npos);
  EXPECT_EQ(c.Received().find("while held\r\n"), std::string::npos);

  // A newcomer meanwhile is told and turned away: it could not cross.
  TestClient late(s.Port());
  EXPECT_EQ(late.ReadAll(),
            "\x1b[33m\nThe server is rebooting. Please connect again in a "
            "moment.\n\n\x1b[0m");

  s.server().CarryOn();
  ASSERT_TRUE(c.ReadUntil("echo:typed while held|"));
  TestClient welcome(s.Port());
  EXPECT_TRUE(welcome.ReadUntil("hello\r\n"));
  c.Send("after\n");
  EXPECT_TRUE(c.ReadUntil("echo:after|"));
}

// A connected TCP pair: the server's side, and the client on `port`'s
// listener.
struct Pair {
  int server_fd = -1;
  std::unique_ptr<TestClient> client;
};

Pair connectedPair() {
  int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  EXPECT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&addr), len), 0);
  EXPECT_EQ(::listen(listener, 1), 0);
  EXPECT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len),
            0);
  Pair p;
  p.client = std::make_unique<TestClient>(ntohs(addr.sin_port));
  p.server_fd = ::accept(listener, nullptr, nullptr);
  ::close(listener);
  return p;
}

TEST_F(HandOverTest, AnAdoptedSocketCarriesOnWithItsUnhandledInputFirst) {
  TestServer s({});
  Pair p = connectedPair();
  ASSERT_GE(p.server_fd, 0);
  ClientStart start;
  start.unread = "typed ahead\nhalf";  // a whole line and a partial one
  start.raw = " a line\nraw\n";        // read by the process before
  ASSERT_TRUE(s.server().Adopt(p.server_fd, nullptr, std::move(start)));
  ASSERT_TRUE(p.client->ReadUntil("echo:raw|"));
  EXPECT_EQ(p.client->Received(),
            "hello\r\necho:typed ahead|\r\necho:half a line|\r\necho:raw|\r\n");
  p.client->Send("next\n");
  EXPECT_TRUE(p.client->ReadUntil("echo:next|"));
}

TEST_F(HandOverTest, ADescriptorThatIsNoTcpSocketIsLeftAlone) {
  TestServer s({});
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  EXPECT_FALSE(s.server().Adopt(pipe_fds[0], nullptr, {}));
  EXPECT_TRUE(cap_.Contains("Cannot take over descriptor " +
                            std::to_string(pipe_fds[0]) +
                            ": not a TCP socket"));
  EXPECT_NE(::fcntl(pipe_fds[0], F_GETFD), -1);  // still open
  ::close(pipe_fds[0]);
  ::close(pipe_fds[1]);
  EXPECT_EQ(s.server().Connections(), 0u);
}

}  // namespace
}  // namespace tarnway::comms
