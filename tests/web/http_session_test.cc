/*
 * Runs HttpSession against real sockets: the server side works on the fixture's I/O thread while
 * the test's own thread writes raw requests and reads the answers with blocking calls. A test
 * first sets limits_ and upgrade_, then calls start, because the server thread reads both when it
 * accepts a connection. Each accepted socket becomes a session that shares router_, and its close
 * callback raises closed_, which waitClosed polls. The tests cover keep-alive, size limits,
 * malformed input, time-outs, answers to HEAD and the hand-over to a WebSocket.
 */
#include "web/http_session.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <boost/asio.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "testing/temp_dir.h"
#include "web/loopback_fixture.h"

namespace tarnway::web {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using asio::ip::tcp;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// A server of HttpSessions on a loopback port, run by one I/O thread, and
// blocking clients in the test's thread.
class HttpSessionTest : public LoopbackFixture {
 protected:
  // Port 0 lets the system pick a free port, so test runs can't collide; connect asks the acceptor
  // which one it got.
  HttpSessionTest() : acceptor_(io_, {asio::ip::make_address("127.0.0.1"), 0}) {
    dir_.WriteFile("web/index.html", "page");
    router_ = std::make_unique<Router>(StaticFiles(dir_.Join("web")));
  }
  ~HttpSessionTest() override { StopServer(); }

  // The first accept is queued before the thread exists; later ones are queued from that thread,
  // so acceptor_ isn't used by two threads at once here.
  void start() {
    accept();
    RunServer();
  }

  void accept() {
    acceptor_.async_accept([this](beast::error_code ec, tcp::socket socket) {
      // An error ends the chain of accepts, since nothing queues the next one.
      if (ec) return;
      RequestContext ctx{.remote_ip = "127.0.0.1"};
      // This pointer goes away when the handler returns, so from then on the session lives only
      // through the references its own pending work holds.
      auto session = std::make_shared<HttpSession<PlainStream>>(
          PlainStream(std::move(socket)), *router_, ctx, limits_, upgrade_,
          [closed = closed_] { ++*closed; });
      session->Start();
      accept();
    });
  }

  tcp::socket connect() { return Connect(acceptor_.local_endpoint().port()); }

  // Everything the server sends until it closes.
  static std::string readAll(tcp::socket& s) {
    std::string out;
    char buf[4096];
    beast::error_code ec;
    while (true) {
      size_t n = s.read_some(asio::buffer(buf), ec);
      // Appended before the error is looked at, because a read reports its byte count along with
      // the error.
      out.append(buf, n);
      if (ec) break;
    }
    return out;
  }

  // A read can take in bytes of the next answer. They wait in client_buffer_ for the next call, so
  // the buffer must outlive one call and serve one connection only.
  http::response<http::string_body> readResponse(tcp::socket& s) {
    http::response<http::string_body> res;
    http::read(s, client_buffer_, res);
    return res;
  }

  // The count runs over all sessions of the test, so a test with several connections must pass a
  // rising n.
  bool waitClosed(int n) {
    return WaitFor([&] { return *closed_ >= n; });
  }

  ::tarnway::testing::TempDir dir_{"tarnway-web"};
  std::unique_ptr<Router> router_;
  HttpLimits limits_;
  HttpSession<PlainStream>::UpgradeHandler upgrade_;
  // Shared with the sessions: one still pending when the fixture goes is
  // destroyed with io_, after this class's members, and counts its close.
  std::shared_ptr<std::atomic<int>> closed_ =
      std::make_shared<std::atomic<int>>(0);
  tcp::acceptor acceptor_;
  beast::flat_buffer client_buffer_;
};

// All three requests go out in one write, so the session must answer from what it has already
// buffered, and in order.
TEST_F(HttpSessionTest, KeepsAliveForPipelinedRequests) {
  start();
  tcp::socket s = connect();
  asio::write(s,
              asio::buffer(std::string(
                  "GET / HTTP/1.1\r\nHost: x\r\n\r\n"
                  "GET /missing HTTP/1.1\r\nHost: x\r\n\r\n"
                  "HEAD / HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")));
  auto first = readResponse(s);
  EXPECT_EQ(first.result(), http::status::ok);
  EXPECT_EQ(first.body(), "page");
  EXPECT_TRUE(first.keep_alive());
  EXPECT_EQ(readResponse(s).result(), http::status::not_found);
  // The answer to HEAD announces 4 bytes that never come, so readResponse would wait for them. The
  // raw text is taken instead, starting with what earlier reads left in the buffer.
  std::string rest =
      beast::buffers_to_string(client_buffer_.data()) + readAll(s);
  EXPECT_THAT(rest, StartsWith("HTTP/1.1 200 OK\r\n"));
  EXPECT_THAT(rest, HasSubstr("Content-Length: 4\r\n"));
  EXPECT_FALSE(rest.ends_with("page"));
  s.close();
  EXPECT_TRUE(waitClosed(1));
}

// The third case never ends its request line, so the limit has to act on an unfinished header.
TEST_F(HttpSessionTest, OversizedRequestIs413) {
  start();
  struct {
    const char* name;
    std::string request;
  } cases[] = {
      {"header", "GET / HTTP/1.1\r\nHost: x\r\nX-Big: " +
                     std::string(16 * 1024, 'a') + "\r\n\r\n"},
      {"body", "POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 100000\r\n\r\n" +
                   std::string(100000, 'b')},
      {"endless request line", "GET /" + std::string(64 * 1024, 'c')},
  };
  int n = 0;
  for (const auto& c : cases) {
    tcp::socket s = connect();
    beast::error_code ec;
    // The server may stop reading part way; what it answers is what counts.
    asio::write(s, asio::buffer(c.request), ec);
    std::string got = readAll(s);
    EXPECT_THAT(got, StartsWith("HTTP/1.1 413 Payload Too Large\r\n"))
        << c.name;
    EXPECT_THAT(got, HasSubstr("Connection: close\r\n")) << c.name;
    s.close();
    EXPECT_TRUE(waitClosed(++n)) << c.name;
  }
}

// In turn: no valid request line, an unsupported version, a header without a colon, and a length
// that isn't a number.
TEST_F(HttpSessionTest, MalformedRequestIs400) {
  start();
  for (std::string bad : {"HELLO\r\n\r\n", "GET / HTTP/9.9\r\n\r\n",
                          "GET / HTTP/1.1\r\nBad Header\r\n\r\n",
                          "GET / HTTP/1.1\r\nContent-Length: x\r\n\r\n"}) {
    tcp::socket s = connect();
    asio::write(s, asio::buffer(bad));
    EXPECT_THAT(readAll(s), StartsWith("HTTP/1.1 400 Bad Request\r\n")) << bad;
  }
}

// The client sends nothing, and the session closes without an answer: the empty string also rules
// out an error page.
TEST_F(HttpSessionTest, SilentConnectionTimesOut) {
  limits_.timeout = std::chrono::milliseconds(100);
  start();
  tcp::socket s = connect();
  EXPECT_EQ(readAll(s), "");
  EXPECT_TRUE(waitClosed(1));
}

// The second answer already announces the close, and the third request, though sent, gets none:
// the next read meets the end of the stream.
TEST_F(HttpSessionTest, ClosesAfterMaxRequests) {
  limits_.max_requests = 2;
  start();
  tcp::socket s = connect();
  std::string get = "GET / HTTP/1.1\r\nHost: x\r\n\r\n";
  asio::write(s, asio::buffer(get + get + get));
  EXPECT_TRUE(readResponse(s).keep_alive());
  EXPECT_FALSE(readResponse(s).keep_alive());
  beast::error_code ec;
  char c;
  s.read_some(asio::buffer(&c, 1), ec);
  EXPECT_EQ(ec, asio::error::eof);
}

// The 426 is made apart from the router's answers, and must count towards the limit and announce
// the close just the same.
TEST_F(HttpSessionTest, ClosesAfterMaxRequestsWhenTheLastIs426) {
  limits_.max_requests = 2;
  upgrade_ = [](PlainStream&&, Request&&) { FAIL() << "not an upgrade"; };
  start();
  tcp::socket s = connect();
  std::string get = "GET / HTTP/1.1\r\nHost: x\r\n\r\n";
  std::string ws = "GET /ws HTTP/1.1\r\nHost: x\r\n\r\n";
  asio::write(s, asio::buffer(get + ws + get));
  EXPECT_TRUE(readResponse(s).keep_alive());
  http::response<http::string_body> last = readResponse(s);
  EXPECT_EQ(last.result(), http::status::upgrade_required);
  EXPECT_FALSE(last.keep_alive());
  beast::error_code ec;
  char c;
  s.read_some(asio::buffer(&c, 1), ec);
  EXPECT_EQ(ec, asio::error::eof);
}

// A body after an answer to HEAD would be read as the start of the next
// answer on the connection.
TEST_F(HttpSessionTest, AnswersToHeadHaveNoBody) {
  upgrade_ = [](PlainStream&&, Request&&) { FAIL() << "not an upgrade"; };
  start();
  tcp::socket s = connect();
  asio::write(s,
              asio::buffer(std::string(
                  "HEAD /missing HTTP/1.1\r\nHost: x\r\n\r\n"
                  "HEAD /ws HTTP/1.1\r\nHost: x\r\n\r\n"
                  "GET / HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")));
  for (http::status want :
       {http::status::not_found, http::status::upgrade_required}) {
    http::response_parser<http::string_body> head;
    // Tells the parser that no body follows in spite of the Content-Length; otherwise it would
    // take the start of the next answer as the body.
    head.skip(true);
    http::read(s, client_buffer_, head);
    EXPECT_EQ(head.get().result(), want);
    EXPECT_NE(head.get()[http::field::content_length], "0");
  }
  // Parses correctly only if neither answer to HEAD left stray bytes before it.
  http::response<http::string_body> get = readResponse(s);
  EXPECT_EQ(get.result(), http::status::ok);
  EXPECT_EQ(get.body(), "page");
}

// The handler is set but the request lacks the upgrade headers, so the handler must not run.
TEST_F(HttpSessionTest, WebSocketPathWithoutUpgradeIs426) {
  upgrade_ = [](PlainStream&&, Request&&) { FAIL() << "not an upgrade"; };
  start();
  tcp::socket s = connect();
  asio::write(s,
              asio::buffer(std::string(
                  "GET /ws HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")));
  EXPECT_THAT(readAll(s), StartsWith("HTTP/1.1 426 Upgrade Required\r\n"));
}

// With upgrade_ left empty, /ws goes to the router, which knows no such file.
TEST_F(HttpSessionTest, WebSocketPathIs404WithoutAHandler) {
  start();
  tcp::socket s = connect();
  asio::write(s,
              asio::buffer(std::string(
                  "GET /ws HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")));
  EXPECT_THAT(readAll(s), StartsWith("HTTP/1.1 404 Not Found\r\n"));
}

TEST_F(HttpSessionTest, UpgradeHandsOverTheStream) {
  // Carries the target from the server thread, where the handler runs, to the test's thread.
  std::promise<std::string> target;
  upgrade_ = [&target](PlainStream&& stream, Request&& req) {
    target.set_value(std::string(req.target()));
    auto ws =
        std::make_shared<websocket::stream<PlainStream>>(std::move(stream));
    // The request must stay alive until async_accept completes, so the callback holds it along
    // with the stream.
    auto request = std::make_shared<Request>(std::move(req));
    ws->async_accept(*request, [ws, request](beast::error_code ec) {
      if (ec) return;
      auto buf = std::make_shared<beast::flat_buffer>();
      ws->async_read(*buf, [ws, buf](beast::error_code rec, size_t) {
        if (rec) return;
        ws->text(true);
        // Owned by the write's callback, because asio::buffer only points at the text.
        auto echo = std::make_shared<std::string>(
            "echo " + beast::buffers_to_string(buf->data()));
        ws->async_write(asio::buffer(*echo),
                        [ws, echo](beast::error_code, size_t) {});
      });
    });
  };
  start();
  websocket::stream<tcp::socket> client(connect());
  client.handshake("127.0.0.1", "/ws?x=1");
  EXPECT_EQ(target.get_future().get(), "/ws?x=1");
  // The close is counted while the WebSocket is still open; the echo below shows that the stream
  // outlives its session.
  EXPECT_TRUE(waitClosed(1));  // the HTTP side is done with it
  client.write(asio::buffer(std::string("look")));
  beast::flat_buffer buf;
  client.read(buf);
  EXPECT_EQ(beast::buffers_to_string(buf.data()), "echo look");
}

}  // namespace
}  // namespace tarnway::web
