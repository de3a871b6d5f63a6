/*
 * Runs a TlsListener on a loopback port with a handler that echoes one read, and plays its clients
 * with blocking sockets. SetUp makes the certificate context, a test may adjust options_, and open
 * then builds the listener and starts the server thread, so options have to be set before open.
 * The server side runs on that thread while the test body blocks as the client, so a test judges
 * by the bytes it reads back and by the captured log.
 */
#include "web/tls_listener.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <future>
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

class TlsListenerTest : public LoopbackFixture {
 protected:
  void SetUp() override {
    std::string error;
    tls_ = TestTlsContext(dir_, &error);
    // A fatal failure in SetUp makes gtest skip the test body, so open never runs with a null
    // context.
    ASSERT_TRUE(tls_) << error;
  }
  ~TlsListenerTest() override { StopServer(); }

  // Serves each stream by echoing one read back.
  void open() {
    listener_ = std::make_shared<TlsListener>(
        tls_,
        [this](TlsStream&& s, std::string remote) {
          remotes_.push_back(remote);
          // The stream arrives as an rvalue reference, so it moves to the heap, where the
          // completion handlers keep it and the buffer alive; once the write's handler is done,
          // both go and the connection closes.
          auto stream = std::make_shared<TlsStream>(std::move(s));
          auto buf = std::make_shared<std::array<char, 64>>();
          stream->async_read_some(
              asio::buffer(*buf),
              [stream, buf](beast::error_code ec, size_t n) {
                if (ec) return;
                asio::async_write(*stream, asio::buffer(buf->data(), n),
                                  [stream, buf](beast::error_code, size_t) {});
              });
        },
        options_);
    ASSERT_TRUE(listener_->Open(Listen(), "127.0.0.1", "0"));
    RunServer();
  }

  tcp::socket connect() { return Connect(listener_->Port()); }

  // The log line of a failed handshake may come just after the socket
  // closed.
  bool waitLog(const std::string& text) {
    return WaitFor([&] { return log_.Contains(text); });
  }

  testing::LogCapture log_;
  ::tarnway::testing::TempDir dir_{"tarnway-web"};
  std::shared_ptr<asio::ssl::context> tls_;
  TlsListenerOptions options_;
  std::vector<std::string> remotes_;  // the I/O thread's
  std::shared_ptr<TlsListener> listener_;
};

TEST_F(TlsListenerTest, HandsOverTheStreamAfterTheHandshake) {
  open();
  EXPECT_TRUE(log_.Contains("Accepting TLS connections on: 127.0.0.1:"));
  asio::ssl::context ctx(asio::ssl::context::tls_client);
  ctx.set_verify_mode(asio::ssl::verify_none);
  asio::ssl::stream<tcp::socket> s(connect(), ctx);
  s.handshake(asio::ssl::stream_base::client);
  asio::write(s, asio::buffer(std::string("hello")));
  char buf[5];
  asio::read(s, asio::buffer(buf));
  EXPECT_EQ(std::string(buf, 5), "hello");
}

TEST_F(TlsListenerTest, PlainTextAndSilenceFailAlone) {
  options_.handshake_timeout = std::chrono::milliseconds(200);
  options_.max_handshakes_per_address = 2;
  open();
  // Silent clients hold handshakes until the time-out, at most two at a
  // time from one address.
  tcp::socket silent1 = connect();
  tcp::socket silent2 = connect();
  // The third connection from one address meets the limit of two, so it is refused by the count
  // and not for its plain text; the failed handshakes in the log are those of the silent clients.
  tcp::socket plain = connect();
  asio::write(plain, asio::buffer(std::string("look\r\n")));
  beast::error_code ec;
  char c;
  while (!ec) plain.read_some(asio::buffer(&c, 1), ec);  // closed, no game
  for (tcp::socket* s : {&silent1, &silent2}) {
    // Without this reset, the error that ended the previous loop would keep the next one from
    // reading at all.
    ec = {};
    while (!ec) s->read_some(asio::buffer(&c, 1), ec);
  }
  EXPECT_TRUE(waitLog("TLS connection from 127.0.0.1 refused: too many"));
  EXPECT_TRUE(waitLog("TLS handshake with 127.0.0.1 failed"));

  // And the listener goes on serving.
  asio::ssl::context ctx(asio::ssl::context::tls_client);
  ctx.set_verify_mode(asio::ssl::verify_none);
  asio::ssl::stream<tcp::socket> s(connect(), ctx);
  s.handshake(asio::ssl::stream_base::client);
  asio::write(s, asio::buffer(std::string("again")));
  char buf[5];
  asio::read(s, asio::buffer(buf));
  EXPECT_EQ(std::string(buf, 5), "again");
}

}  // namespace
}  // namespace tarnway::web
