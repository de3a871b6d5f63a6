/*
 * Speaks WebSocket to a local port, plain or over TLS, behind one Impl interface that hides the
 * stream type. Writes block, while a read is started asynchronously and driven by readMore() until
 * a whole message is in or the time is up. Each message is stored in frames_, and the text of some
 * is also added to pending_, so waiting for frames and waiting for text draw on the same reads.
 */
#include "e2e/support/ws_client.h"

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <stdexcept>

namespace tarnway::e2e {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using asio::ip::tcp;

// One read is outstanding at a time and survives a time-out, so a later
// ReadUntil picks up where the last left off.
struct WsClient::Impl {
  // The client deletes a StreamImpl through a pointer to Impl, so the destructor must be virtual.
  virtual ~Impl() = default;
  virtual void connect(const tcp::endpoint& at, const std::string& host,
                       std::string_view path) = 0;
  virtual void write(std::string_view payload, beast::error_code& ec) = 0;
  virtual void startRead() = 0;

  asio::io_context io;
  beast::flat_buffer buffer;
  bool reading = false;
  bool frame_ready = false;
  beast::error_code read_error;
};

namespace {

template <typename Stream>
struct StreamImpl : WsClient::Impl {
  // The extra argument is the TLS context for an ssl_stream; a plain socket takes none. io belongs
  // to the base, so it exists before ws and outlives it.
  template <typename... Extra>
  explicit StreamImpl(Extra&... extra) : ws(io, extra...) {}

  void connect(const tcp::endpoint& at, const std::string& host,
               std::string_view path) override {
    // The layers open from the bottom up: TCP, then TLS if the stream has it, then the WebSocket
    // upgrade.
    beast::get_lowest_layer(ws).connect(at);
    if constexpr (!std::is_same_v<Stream, tcp::socket>) {
      ws.next_layer().handshake(asio::ssl::stream_base::client);
    }
    ws.handshake(host, std::string(path));
  }

  void write(std::string_view payload, beast::error_code& ec) override {
    ws.text(true);
    ws.write(asio::buffer(payload.data(), payload.size()), ec);
  }

  void startRead() override {
    reading = true;
    // Completes only when a whole message is in buffer, or on an error, which leaves frame_ready
    // false.
    ws.async_read(buffer, [this](beast::error_code ec, size_t) {
      reading = false;
      read_error = ec;
      frame_ready = !ec;
    });
  }

  websocket::stream<Stream> ws;
};

asio::ssl::context& clientContext() {
  // Made on the first call and never deleted, so no stream can outlive the context it refers to.
  static asio::ssl::context* ctx = [] {
    auto* c = new asio::ssl::context(asio::ssl::context::tls_client);
    c->set_verify_mode(asio::ssl::verify_none);  // the test's own certificate
    return c;
  }();
  return *ctx;
}

}  // namespace

WsClient::WsClient(uint16_t port, bool tls, std::string_view path) {
  tcp::endpoint at(asio::ip::make_address("127.0.0.1"), port);
  std::string host = "127.0.0.1:" + std::to_string(port);
  if (tls) {
    impl_ = std::make_unique<StreamImpl<beast::ssl_stream<tcp::socket>>>(
        clientContext());
  } else {
    impl_ = std::make_unique<StreamImpl<tcp::socket>>();
  }
  try {
    impl_->connect(at, host, path);
  } catch (const std::exception& e) {
    throw std::runtime_error(std::string("WebSocket connect failed: ") +
                             e.what());
  }
}

WsClient::~WsClient() = default;

bool WsClient::SendFrame(std::string_view payload) {
  if (peer_closed_) return false;
  beast::error_code ec;
  impl_->write(payload, ec);
  return !ec;
}

bool WsClient::SendLine(std::string_view line) {
  nlohmann::json j;
  // dump() escapes quotes and control characters in the line, but throws if it is not valid UTF-8.
  j["t"] = "line";
  j["d"] = std::string(line);
  return SendFrame(j.dump());
}

// Returns true for each message taken in, even one that adds nothing to pending_, so callers must
// check again and loop.
bool WsClient::readMore(std::chrono::steady_clock::time_point until) {
  if (peer_closed_) return false;
  // After a time-out reading is still true, so the outstanding read is waited for instead of
  // starting another.
  if (!impl_->reading && !impl_->frame_ready) impl_->startRead();
  while (!impl_->frame_ready && impl_->reading) {
    auto now = std::chrono::steady_clock::now();
    if (now >= until) return false;
    impl_->io.restart();
    impl_->io.run_one_for(until - now);
  }
  // The read ended with an error, so no more messages can come.
  if (!impl_->frame_ready) {
    peer_closed_ = true;
    return false;
  }
  impl_->frame_ready = false;
  std::string payload = beast::buffers_to_string(impl_->buffer.data());
  // async_read appends to the buffer; left in place, this message would be the start of the next
  // one.
  impl_->buffer.consume(impl_->buffer.size());
  nlohmann::json j = nlohmann::json::parse(payload, nullptr, false);
  // Parsing without exceptions gives a discarded value for bad JSON, and the raw payload is kept
  // as a string instead. {"t":"prompt","d":">"} adds ">" to pending_; a payload of plain hello
  // adds nothing.
  if (j.is_discarded()) j = payload;
  if (j.is_object() &&
      (j.value("t", "") == "text" || j.value("t", "") == "prompt")) {
    pending_ += j.value("d", "");
  }
  frames_.push_back(std::move(j));
  return true;
}

bool WsClient::WaitFrame(std::string_view t, std::optional<nlohmann::json> d,
                         Deadline deadline) {
  auto until = std::chrono::steady_clock::now() + deadline;
  // Starting at 0 lets a frame that came before the call match at once, without reading. seen then
  // keeps its place: after three frames without a match it is 3, and only the next one is checked.
  size_t seen = 0;
  while (true) {
    for (; seen < frames_.size(); ++seen) {
      const nlohmann::json& f = frames_[seen];
      if (f.is_object() && f.value("t", "") == t &&
          (!d || (f.contains("d") && f["d"] == *d))) {
        return true;
      }
    }
    if (!readMore(until)) return false;
  }
}

}  // namespace tarnway::e2e
