/*
 * Starts a WebListener on a loopback port and talks to it with blocking HTTP and HTTPS clients.
 * The fixture writes a one-page web root and a router over it; a test sets options_ or
 * admit_limit_ and then calls open, which starts the server thread. Two separate limits are
 * exercised: the listener's own share per address, and the admit check in Listen, which drops a
 * socket before the listener sees it. Clients read until the server closes, and waitLive bridges
 * the delay before the server's connection count catches up.
 */
#include "web/web_listener.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/http.hpp>
#include <cstdlib>
#include <thread>

#include "testing/log_capture.h"
#include "testing/temp_dir.h"
#include "web/loopback_fixture.h"
#include "web/test_cert.h"
#include "web/tls_context.h"

namespace tarnway::web {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
using asio::ip::tcp;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// A listener with one I/O thread serving a tiny web root.
class WebListenerTest : public LoopbackFixture {
 protected:
  WebListenerTest() {
    dir_.WriteFile("web/index.html", "page");
    router_ = std::make_shared<Router>(StaticFiles(dir_.Join("web")));
  }
  ~WebListenerTest() override { StopServer(); }

  void open(std::shared_ptr<asio::ssl::context> tls = nullptr) {
    listener_ = std::make_shared<WebListener>(router_, options_, std::move(tls),
                                              nullptr, nullptr);
    // The counter goes up on refused sockets too, and the old value is compared: with a limit of 1
    // the first socket sees 0 < 1 and enters, the second sees 1 < 1 and is dropped.
    ASSERT_TRUE(
        listener_->Open(Listen([this] { return admitted_++ < admit_limit_; }),
                        "127.0.0.1", "0"));
    RunServer();
  }

  tcp::socket connect() { return Connect(listener_->Port()); }

  // Collects bytes until a read fails, including those that came with the error. It returns only
  // once the peer ends the connection, and an empty result means the peer closed without
  // answering.
  template <typename Stream>
  static std::string readAll(Stream& s) {
    std::string out;
    char buf[4096];
    beast::error_code ec;
    while (!ec) {
      size_t n = s.read_some(asio::buffer(buf), ec);
      out.append(buf, n);
    }
    return out;
  }

  bool waitLive(size_t n) {
    return WaitFor([&] { return listener_->Live() == n; });
  }

  testing::LogCapture log_;
  ::tarnway::testing::TempDir dir_{"tarnway-web"};
  std::shared_ptr<Router> router_;
  WebListenerOptions options_;
  int admit_limit_ = 1000;
  std::atomic<int> admitted_{0};
  std::shared_ptr<WebListener> listener_;
};

// Connection: close makes the server end the connection after its response; on a kept-alive one
// readAll would go on waiting.
const std::string kGet =
    "GET / HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";

TEST_F(WebListenerTest, ServesAndLogsTheAddress) {
  open();
  EXPECT_TRUE(log_.Contains("Web client at http://127.0.0.1:" +
                            std::to_string(listener_->Port()) + "/"));
  tcp::socket s = connect();
  asio::write(s, asio::buffer(kGet));
  std::string got = readAll(s);
  EXPECT_THAT(got, StartsWith("HTTP/1.1 200 OK\r\n"));
  EXPECT_TRUE(got.ends_with("page"));
  s.close();
  EXPECT_TRUE(waitLive(0));
}

TEST_F(WebListenerTest, OneAddressGetsOnlyItsShare) {
  options_.max_per_address = 2;
  open();
  tcp::socket a = connect();
  tcp::socket b = connect();
  // Connecting succeeds in the kernel before the server has accepted, so both must be counted
  // before the third tries.
  ASSERT_TRUE(waitLive(2));
  tcp::socket c = connect();
  EXPECT_EQ(readAll(c), "");  // closed at once, without an answer
  EXPECT_TRUE(log_.Contains("Web connection from 127.0.0.1 refused"));
  // The two already open are served as before.
  asio::write(a, asio::buffer(kGet));
  EXPECT_THAT(readAll(a), StartsWith("HTTP/1.1 200 OK\r\n"));
  a.close();
  // Until the server notices that a has gone, its place is still taken and d would be refused.
  ASSERT_TRUE(waitLive(1));
  tcp::socket d = connect();
  asio::write(d, asio::buffer(kGet));
  EXPECT_THAT(readAll(d), StartsWith("HTTP/1.1 200 OK\r\n"));
}

TEST_F(WebListenerTest, QuotaTurnsAway) {
  admit_limit_ = 1;
  open();
  tcp::socket a = connect();
  asio::write(a, asio::buffer(kGet));
  EXPECT_THAT(readAll(a), StartsWith("HTTP/1.1 200 OK\r\n"));
  tcp::socket b = connect();
  EXPECT_EQ(readAll(b), "");
}

// Open is called directly and the server thread never starts: both failures are reported by the
// return value and the log before any connection.
TEST_F(WebListenerTest, BadAddressIsALogLine) {
  auto listener = [&] {
    return std::make_shared<WebListener>(router_, options_, nullptr, nullptr,
                                         nullptr);
  };
  // The .invalid domain is reserved for names that do not resolve.
  EXPECT_FALSE(listener()->Open(Listen(), "no.such.host.invalid", "0"));
  EXPECT_TRUE(log_.Contains("Web listener cannot resolve"));
  // not ours to bind
  EXPECT_FALSE(listener()->Open(Listen(), "192.0.2.1", "0"));
  EXPECT_TRUE(log_.Contains("Web listener cannot listen on 192.0.2.1:0"));
}

TEST_F(WebListenerTest, HttpsServesAndPlainTextFailsAlone) {
  std::string error;
  // The certificate and key land in dir_ itself, beside the served web directory and not inside
  // it.
  auto tls = TestTlsContext(dir_, &error);
  ASSERT_TRUE(tls) << error;
  open(tls);
  EXPECT_TRUE(log_.Contains("Web client at https://127.0.0.1:"));

  // A client speaking plain HTTP to the TLS port: its connection fails,
  // and the server logs it and goes on.
  tcp::socket plain = connect();
  asio::write(plain, asio::buffer(kGet));
  std::string answer = readAll(plain);
  // The answer need not be empty, since a TLS server may send an alert before closing; it must
  // only not hold the page.
  EXPECT_THAT(answer, Not(HasSubstr("page")));
  ASSERT_TRUE(waitLive(0));
  EXPECT_TRUE(waitLive(0));
  EXPECT_TRUE(log_.Contains("TLS handshake with 127.0.0.1 failed"));

  asio::ssl::context client_ctx(asio::ssl::context::tls_client);
  client_ctx.set_verify_mode(asio::ssl::verify_none);
  for (bool old : {false, true}) {
    asio::ssl::stream<tcp::socket> s(connect(), client_ctx);
    if (old) {
      // Set on this one stream and before its handshake, so the shared client_ctx keeps its own
      // range.
      SSL_set_max_proto_version(s.native_handle(), TLS1_1_VERSION);
      beast::error_code ec;
      s.handshake(asio::ssl::stream_base::client, ec);
      EXPECT_TRUE(ec) << "TLS 1.1 was accepted";
      continue;
    }
    s.handshake(asio::ssl::stream_base::client);
    // The version constants rise with the protocol, so 1.2 and 1.3 both pass.
    EXPECT_GE(SSL_version(s.native_handle()), TLS1_2_VERSION);
    asio::write(s, asio::buffer(kGet));
    std::string got = readAll(s);
    EXPECT_THAT(got, StartsWith("HTTP/1.1 200 OK\r\n"));
    EXPECT_TRUE(got.ends_with("page"));
  }
}

}  // namespace
}  // namespace tarnway::web
