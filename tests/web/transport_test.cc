// The game connection's transports over a real loopback socket, each with a
// blocking client of its own kind: the WebSocket one sends each buffer as
// one frame and reads a frame's lines across reads of any size; the TLS one
// reads split records; both close with their protocol's goodbye, and after
// Abort close at once without one.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "testing/temp_dir.h"
#include "web/loopback_fixture.h"
#include "web/test_cert.h"
#include "web/tls_context.h"
#include "web/tls_transport.h"
#include "web/ws_transport.h"

namespace tarnway::web {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using asio::ip::tcp;
using ::testing::ElementsAre;

// Runs f on the server's loop and waits for what it gives to done.
template <typename T, typename F>
T onLoop(asio::io_context& io, F f) {
  std::promise<T> got;
  asio::post(io, [&] { f([&](T v) { got.set_value(std::move(v)); }); });
  return got.get_future().get();
}

struct ReadResult {
  beast::error_code ec;
  std::string bytes;
};

// Reads through the transport, `size` bytes at a time, until `want` bytes
// came or a read failed.
void readUntil(comms::Transport& t, size_t size, size_t want,
               std::shared_ptr<ReadResult> r,
               std::function<void(ReadResult)> done) {
  auto buf = std::make_shared<std::string>(size, '\0');
  t.AsyncRead(asio::buffer(*buf),
              [&t, size, want, r, buf, done](beast::error_code ec, size_t n) {
                r->bytes.append(buf->data(), n);
                if (ec || r->bytes.size() >= want) {
                  r->ec = ec;
                  done(*r);
                  return;
                }
                readUntil(t, size, want, r, done);
              });
}

class TransportTest : public LoopbackFixture {
 protected:
  ~TransportTest() override {
    // The transport belongs to the loop's thread.
    if (transport_) {
      asio::post(io_, [t = std::move(transport_)] {});
    }
    StopServer();
  }

  // Accepts one connection on io_ and gives its socket, the loop running.
  tcp::socket acceptOne(std::function<void()> client_side) {
    tcp::acceptor acceptor(io_, {asio::ip::make_address("127.0.0.1"), 0});
    port_ = acceptor.local_endpoint().port();
    std::promise<tcp::socket> accepted;
    acceptor.async_accept([&](beast::error_code ec, tcp::socket s) {
      ASSERT_FALSE(ec);
      accepted.set_value(std::move(s));
    });
    RunServer();
    client_side();
    return accepted.get_future().get();
  }

  comms::Transport& transport() { return *transport_; }

  std::optional<std::string> close() {
    return onLoop<std::optional<std::string>>(
        io_, [this](auto done) { transport_->AsyncClose(done); });
  }

  ReadResult read(size_t size, size_t want) {
    return onLoop<ReadResult>(io_, [this, size, want](auto done) {
      readUntil(*transport_, size, want, std::make_shared<ReadResult>(), done);
    });
  }

  uint16_t port_ = 0;
  std::unique_ptr<comms::Transport> transport_;
};

// A WebSocket game connection and the browser's end of it.
class WsTransportTest : public TransportTest {
 protected:
  void SetUp() override {
    std::promise<void> opened;
    tcp::socket socket = acceptOne([this] {
      client_.next_layer().connect(
          {asio::ip::make_address("127.0.0.1"), port_});
    });
    auto ws = std::make_shared<websocket::stream<PlainStream>>(
        PlainStream(std::move(socket)));
    asio::post(io_, [&, ws] {
      ws->async_accept([&, ws](beast::error_code ec) {
        ASSERT_FALSE(ec);
        transport_ = std::make_unique<WsTransport<PlainStream>>(std::move(*ws),
                                                                "127.0.0.1:1");
        opened.set_value();
      });
    });
    client_.handshake("127.0.0.1", "/");
    opened.get_future().get();
  }

  std::string clientRead() {
    beast::flat_buffer b;
    client_.read(b);
    return beast::buffers_to_string(b.data());
  }

  websocket::stream<tcp::socket> client_{client_io_};
};

TEST_F(WsTransportTest, EachBufferIsOneFrameAndEmptyOnesNone) {
  const std::vector<std::string> chunks = {R"({"t":"text","d":"a\nb"})", "",
                                           R"({"t":"prompt","d":">"})"};
  // Valid until the write is done, which onLoop waits for.
  std::vector<asio::const_buffer> bufs;
  for (const std::string& c : chunks) bufs.emplace_back(asio::buffer(c));
  size_t sent = onLoop<size_t>(io_, [&](auto done) {
    transport().AsyncWrite(bufs, [done](beast::error_code ec, size_t n) {
      EXPECT_FALSE(ec);
      done(n);
    });
  });
  EXPECT_EQ(sent, chunks[0].size() + chunks[2].size());
  EXPECT_EQ(clientRead(), chunks[0]);
  EXPECT_EQ(clientRead(), chunks[2]);
}

TEST_F(WsTransportTest, AFramesLinesComeAcrossReadsOfAnySize) {
  client_.text(true);
  client_.write(asio::buffer(std::string(R"({"t":"line","d":"look\nnorth"})")));
  client_.write(asio::buffer(std::string("say hi")));  // a bare tool's line
  for (size_t size : {size_t{1}, size_t{3}, size_t{64}}) {
    SCOPED_TRACE(size);
    if (size != 1) {
      client_.write(asio::buffer(std::string(R"({"t":"line","d":"look"})")));
      client_.write(asio::buffer(std::string(R"({"t":"line","d":"north"})")));
      client_.write(asio::buffer(std::string("say hi")));
    }
    ReadResult r = read(size, 18);
    EXPECT_FALSE(r.ec);
    EXPECT_EQ(r.bytes, "look\nnorth\nsay hi\n");
  }
}

TEST_F(WsTransportTest, AClientsCloseFrameIsTheEndOfItsStream) {
  // The client waits for the answer to its close frame, which the read
  // gives.
  std::future<void> closing = std::async(std::launch::async, [this] {
    client_.close(websocket::close_code::normal);
  });
  ReadResult r = read(16, 1);
  EXPECT_EQ(r.ec, asio::error::eof);
  closing.get();
  EXPECT_EQ(close(), std::nullopt);
}

TEST_F(WsTransportTest, CloseSendsACloseFrameAndWaitsForTheAnswer) {
  std::future<std::optional<std::string>> closed =
      std::async(std::launch::async, [this] { return close(); });
  beast::flat_buffer b;
  beast::error_code ec;
  client_.read(b, ec);  // answers the close frame
  EXPECT_EQ(ec, websocket::error::closed);
  EXPECT_EQ(client_.reason().code, websocket::close_code::normal);
  EXPECT_EQ(closed.get(), std::nullopt);
}

TEST_F(WsTransportTest, AfterAbortCloseIsImmediateWithoutAGoodbye) {
  asio::post(io_, [this] { transport().Abort(); });
  EXPECT_EQ(close(), std::nullopt);
  beast::flat_buffer b;
  beast::error_code ec;
  client_.read(b, ec);
  EXPECT_TRUE(ec);
  EXPECT_NE(ec, websocket::error::closed) << "a close frame came";
}

// A TLS game connection and a TLS telnet client.
class TlsTransportTest : public TransportTest {
 protected:
  void SetUp() override {
    std::string error;
    tls_ = TestTlsContext(dir_, &error);
    ASSERT_TRUE(tls_) << error;
    client_ctx_.set_verify_mode(asio::ssl::verify_none);
    std::promise<void> opened;
    tcp::socket socket = acceptOne([this] {
      client_.next_layer().connect(
          {asio::ip::make_address("127.0.0.1"), port_});
    });
    auto stream =
        std::make_shared<TlsStream>(PlainStream(std::move(socket)), *tls_);
    asio::post(io_, [&, stream] {
      stream->async_handshake(asio::ssl::stream_base::server,
                              [&, stream](beast::error_code ec) {
                                ASSERT_FALSE(ec);
                                transport_ = std::make_unique<TlsTransport>(
                                    std::move(*stream), "127.0.0.1:1");
                                opened.set_value();
                              });
    });
    client_.handshake(asio::ssl::stream_base::client);
    opened.get_future().get();
  }

  ::tarnway::testing::TempDir dir_{"tarnway-transport"};
  std::shared_ptr<asio::ssl::context> tls_;
  asio::ssl::context client_ctx_{asio::ssl::context::tls_client};
  asio::ssl::stream<tcp::socket> client_{client_io_, client_ctx_};
};

TEST_F(TlsTransportTest, RecordsComeAcrossReadsOfAnySize) {
  for (size_t size : {size_t{1}, size_t{4}, size_t{4096}}) {
    SCOPED_TRACE(size);
    asio::write(client_, asio::buffer(std::string("look\r\n")));
    asio::write(client_, asio::buffer(std::string("north\r\n")));
    ReadResult r = read(size, 13);
    EXPECT_FALSE(r.ec);
    EXPECT_EQ(r.bytes, "look\r\nnorth\r\n");
  }
}

TEST_F(TlsTransportTest, CloseSendsCloseNotify) {
  std::future<std::optional<std::string>> closed =
      std::async(std::launch::async, [this] { return close(); });
  char c;
  beast::error_code ec;
  client_.read_some(asio::buffer(&c, 1), ec);
  EXPECT_EQ(ec, asio::error::eof) << ec.message();  // a clean TLS end
  client_.shutdown(ec);
  EXPECT_EQ(closed.get(), std::nullopt);
}

TEST_F(TlsTransportTest, AfterAbortCloseIsImmediateWithoutCloseNotify) {
  asio::post(io_, [this] { transport().Abort(); });
  EXPECT_EQ(close(), std::nullopt);
  char c;
  beast::error_code ec;
  client_.read_some(asio::buffer(&c, 1), ec);
  EXPECT_TRUE(ec);
  EXPECT_NE(ec, asio::error::eof) << "a close_notify came";
}

}  // namespace
}  // namespace tarnway::web
