// The listener: address rules, set-up failures, the per-address quota over
// real sockets and the connection sequence numbers.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <future>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "comms/server.h"
#include "comms/socket.h"
#include "comms/tcp_transport.h"
#include "loopback.h"

namespace tarnway::comms {
namespace {

using namespace testing;  // NOLINT: the loopback helpers
using tarnway::testing::LogCapture;

// Bare line feeds, unlike the CR LF of the farewell texts: a refused client gets these bytes
// exactly as they stand, without the layout a connection applies.
constexpr std::string_view kRefusal =
    "\x1b[31m\nToo many repeat connections. Please try again later.\n\n\x1b[0m";

struct JoinCase {
  const char* name;
  std::string host;
  std::string port;
  std::string want;
};

class JoinHostPortTest : public ::testing::TestWithParam<JoinCase> {};

// A colon in the host is what decides: "::1" with "4001" gives "[::1]:4001", while an empty host
// simply leaves ":4001".
TEST_P(JoinHostPortTest, BracketsHostsWithColons) {
  EXPECT_EQ(JoinHostPort(GetParam().host, GetParam().port), GetParam().want);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JoinHostPortTest,
    ::testing::Values(JoinCase{"IPv4", "127.0.0.1", "4001", "127.0.0.1:4001"},
                      JoinCase{"Name", "localhost", "23", "localhost:23"},
                      JoinCase{"IPv6", "::1", "4001", "[::1]:4001"},
                      JoinCase{"IPv6Full", "fe80::1:2", "0", "[fe80::1:2]:0"},
                      JoinCase{"EmptyHost", "", "4001", ":4001"}),
    [](const auto& c) { return c.param.name; });

// The player socket's settings, no-delay as Server.NoDelay says.
TEST(Listener, ClientOptionsFollowTheNoDelaySetting) {
  // Both values are tried so that a fixed setting, or one left at the system default, fails one of
  // the rounds.
  for (bool no_delay : {true, false}) {
    SCOPED_TRACE(no_delay);
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    ApplyClientOptions(fd, no_delay);
    auto option = [fd](int level, int name) {
      int value = -1;
      socklen_t len = sizeof value;
      ::getsockopt(fd, level, name, &value, &len);
      return value;
    };
    // Compared as zero or non-zero, since the system need not report an enabled option as exactly
    // 1.
    EXPECT_EQ(option(IPPROTO_TCP, TCP_NODELAY) != 0, no_delay);
    EXPECT_NE(option(SOL_SOCKET, SO_KEEPALIVE), 0);
    ::close(fd);
  }
}

TEST(Listener, UnresolvableAddressIsLoggedAndOpenFails) {
  LogCapture cap;
  Server l(Options{});
  // The spaces and the reserved .invalid domain keep this name from resolving.
  EXPECT_FALSE(l.Open("no such host.invalid", "4001"));
  EXPECT_TRUE(cap.Contains("Error resolving local address: "));
}

// The free function reports the same failure by its return value, with the same log line as Open.
TEST(Listener, ListenReturnsFalseWhenItCannotListen) {
  LogCapture cap;
  EXPECT_FALSE(Listen("no such host.invalid", "4001"));
  EXPECT_TRUE(cap.Contains("Error resolving local address: "));
}

TEST(Listener, AddressInUseIsLoggedAndOpenFails) {
  LogCapture cap;
  Server first(Options{});
  // Port "0" lets the system pick a free one; Port() then gives the real number, which the log
  // lines must show too.
  ASSERT_TRUE(first.Open("127.0.0.1", "0"));
  EXPECT_TRUE(cap.Contains("Accepting connections on: 127.0.0.1:" +
                           std::to_string(first.Port())));
  EXPECT_TRUE(cap.Contains("Players connect with: telnet 127.0.0.1 " +
                           std::to_string(first.Port())));
  Server second(Options{});
  // first is still in scope and holds the port, so this bind has to fail.
  EXPECT_FALSE(second.Open("127.0.0.1", std::to_string(first.Port())));
  EXPECT_TRUE(cap.Contains("Error setting up listener: "));
}

TEST(Listener, IPv6HostIsBracketed) {
  LogCapture cap;
  Server l(Options{});
  // Machines and containers without IPv6 are common, so a failed Open skips the test instead of
  // failing it.
  if (!l.Open("::1", "0")) GTEST_SKIP() << "no IPv6 loopback here";
  EXPECT_EQ(l.Address(), "[::1]:" + std::to_string(l.Port()));
  EXPECT_TRUE(cap.Contains("Accepting connections on: [::1]:"));
}

TEST(Listener, EmptyHostListensOnEveryAddress) {
  LogCapture cap;
  Options opts;
  opts.leases = std::make_shared<Leases>(1);
  Server l(opts);
  ASSERT_TRUE(l.Open("", "0"));
  // Run occupies its thread until Stop. The socket is already listening after Open, so the client
  // may connect before Run gets going.
  std::thread run([&] { l.Run(); });
  {
    TestClient c(l.Port());  // reaches it over IPv4 loopback
    c.Close();
  }
  // Waiting before Stop makes sure that the line comes from the client's own close, not from the
  // shutdown.
  EXPECT_TRUE(WaitForLog(cap, "[0] connection closed"));
  // Must come before the join, which would otherwise wait for ever.
  l.Stop();
  run.join();
}

// Every listener stops with the server; a connection a listener hands over
// after that (a TLS or WebSocket handshake that finished late) is hung up at
// once, unserved, and nothing waits for it.
TEST(Listener, StopEndsEveryListenerAndClosesWhatComesAfter) {
  InstallEcho();
  LogCapture cap;
  Options opts;
  opts.leases = std::make_shared<Leases>(4);
  Server server(opts);
  ASSERT_TRUE(server.Open("127.0.0.1", "0"));
  // The first socket is held back as a handshake would hold it; any later
  // one (a probe below that came before the listener closed) just closes.
  std::promise<boost::asio::ip::tcp::socket> held;
  bool first = true;  // the accept thread's
  auto opened =
      server.Listen("127.0.0.1", "0", [&](boost::asio::ip::tcp::socket socket) {
        if (first) held.set_value(std::move(socket));
        first = false;
      });
  ASSERT_TRUE(std::holds_alternative<Acceptor*>(opened));
  const uint16_t other = std::get<Acceptor*>(opened)->Port();
  server.Start();

  TestClient late(other);
  boost::asio::ip::tcp::socket socket = held.get_future().get();
  server.Stop();
  // Each listener closes on its loop soon after.
  auto refuses = [](uint16_t port) {
    for (int i = 0; i < 3000; ++i) {
      try {
        TestClient c(port);
      } catch (const std::runtime_error&) {
        return true;
      }
      std::this_thread::sleep_for(10ms);
    }
    return false;
  };
  EXPECT_TRUE(refuses(server.Port()));
  EXPECT_TRUE(refuses(other));
  server.Serve(std::make_unique<TcpTransport>(std::move(socket), true),
               nullptr);
  EXPECT_EQ(late.ReadAll(), "");  // no greeting: closed
  EXPECT_EQ(server.Connections(), 0u);
  EXPECT_TRUE(server.WaitConnections(std::chrono::seconds(0)));
  EXPECT_TRUE(cap.Contains("closed: the server is stopping"));
  SetFrontendFactory(nullptr);
}

// The front-end factory is global, so each test installs the echo one and clears it afterwards,
// leaving nothing behind for other tests.
class QuotaOverSockets : public ::testing::Test {
 protected:
  void SetUp() override { InstallEcho(); }
  void TearDown() override { SetFrontendFactory(nullptr); }
  LogCapture cap_;
};

TEST_F(QuotaOverSockets, FifthConnectionIsRefusedWithoutLogOrNumber) {
  Options opts;
  // Long enough that none of the four connections drops out of the window while the test runs.
  opts.quota_window = std::chrono::seconds(60);
  opts.leases = std::make_shared<Leases>(8);
  TestServer server(opts);
  for (int i = 0; i < 4; ++i) {
    // The client closes at the end of each round, so the quota is reached by repeated connections,
    // not by four open at once.
    TestClient c(server.Port());
    ASSERT_TRUE(c.ReadUntil("hello\r\n")) << i;
  }
  // Connections end on several I/O threads, in any order.
  ASSERT_TRUE(WaitForCount(cap_, "connection closed", 4));
  // Taken after all four closing lines are in; a late one would otherwise look like a line logged
  // for the refusal.
  size_t lines = cap_.Messages().size();
  {
    TestClient refused(server.Port());
    EXPECT_EQ(refused.ReadAll(), kRefusal);
  }
  // Nothing logged for it and it took no sequence number: the next
  // connection from elsewhere is number 4.
  EXPECT_EQ(cap_.Messages().size(), lines);
  // The four finished connections have given their leases back and the refused one holds none.
  EXPECT_EQ(opts.leases->Free(), 8);
  TestClient other(server.Port(), 0, "127.0.0.2");
  EXPECT_TRUE(other.ReadUntil("hello\r\n"));
  other.Close();
  // The first four took numbers 0 to 3; had the refusal used one up, this would be 5.
  EXPECT_TRUE(WaitForLog(cap_, "[4] connection closed"));
}

TEST_F(QuotaOverSockets, SequenceNumbersCountAcceptedConnections) {
  Options opts;
  // Eight leases for three connections, so none is turned away for want of a lease.
  opts.leases = std::make_shared<Leases>(8);
  TestServer server(opts);
  for (int i = 0; i < 3; ++i) {
    TestClient c(server.Port());
    ASSERT_TRUE(c.ReadUntil("hello\r\n"));
  }
  EXPECT_TRUE(WaitForCount(cap_, "connection closed", 3));
  for (int i = 0; i < 3; ++i) {
    // Looked up by number rather than by position, because the closing lines may be logged in any
    // order.
    EXPECT_TRUE(cap_.Contains("[" + std::to_string(i) + "] connection closed"));
  }
}

}  // namespace
}  // namespace tarnway::comms
