// WsTransport (see web/ws_transport.h), built for the plain and the TLS
// stream only.
#include "web/ws_transport.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <boost/asio/post.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <cstring>
#include <utility>

#include "comms/socket.h"
#include "comms/tcp_transport.h"
#include "log/log.h"
#include "text/wipe.h"
#include "web/ws_frames.h"

namespace tarnway::web {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;

// Holds back (true) or lets go (false) the partial segments of one
// delivery's frames, so text and prompt leave together in one segment as a
// telnet delivery does.
void cork(asio::ip::tcp::socket& socket, bool on) {
  int v = on ? 1 : 0;
  ::setsockopt(socket.native_handle(), IPPROTO_TCP, TCP_CORK, &v, sizeof v);
}

// Typed text may hold a password: what this layer copied is wiped before
// it is let go.
void wipe(beast::flat_buffer& b) {
  // A flat_buffer's readable bytes are one contiguous block.
  auto part = b.data();
  text::Wipe(std::span<char>(static_cast<char*>(part.data()), part.size()));
  b.consume(b.size());
}

}  // namespace

template <typename Next>
void ConfigureGameSocket(websocket::stream<Next>& ws) {
  // The WebSocket keeps its own time-outs: the lowest layer's must be off.
  beast::get_lowest_layer(ws).expires_never();
  SetGameSocketOptions(ws);
}

template <typename Next>
WsTransport<Next>::WsTransport(Socket&& ws, std::string remote)
    : Transport(std::move(remote)), ws_(std::move(ws)) {
  ConfigureGameSocket(ws_);
  // The socket settings of a telnet player, except for no-delay: a
  // delivery is several frames (text, then prompt), each its own send, held
  // together by the cork; once it is let go they leave at once instead of
  // waiting for the acknowledgement of earlier output. (Without the cork,
  // one segment a frame measured slower still.)
  auto& socket = beast::get_lowest_layer(ws_).socket();
  comms::ApplyClientOptions(socket.native_handle(), true);
}

template <typename Next>
WsTransport<Next>::~WsTransport() {
  wipe(frame_);
  text::Wipe(in_);
}

template <typename Next>
asio::any_io_executor WsTransport<Next>::Executor() {
  return ws_.get_executor();
}

template <typename Next>
bool WsTransport<Next>::deliver(asio::mutable_buffer buf, IoHandler& done) {
  if (in_.empty()) return false;
  size_t n = std::min(buf.size(), in_.size());
  std::memcpy(buf.data(), in_.data(), n);
  text::Wipe(std::span<char>(in_.data(), n));
  in_.erase(0, n);
  asio::post(ws_.get_executor(), [done = std::move(done), n] { done({}, n); });
  return true;
}

template <typename Next>
void WsTransport<Next>::AsyncRead(asio::mutable_buffer buf, IoHandler done) {
  if (deliver(buf, done)) return;
  ws_.async_read(frame_, [this, buf, done = std::move(done)](
                             beast::error_code ec, size_t) mutable {
    if (ec) {
      // A close frame from the client is the end of its stream.
      if (ec == websocket::error::closed) ec = asio::error::eof;
      done(ec, 0);
      return;
    }
    std::string payload = beast::buffers_to_string(frame_.data());
    wipe(frame_);
    // A resume token counts only before anything was typed: it is for the
    // front end's first prompt.
    const size_t before = in_.size();
    if (AppendFrameLines(payload, in_, !typed_) == FrameInput::kLateResume) {
      log::Printf("WebSocket {}: a resume token after typed lines ignored",
                  Remote());
    }
    typed_ = typed_ || in_.size() != before;
    text::Wipe(payload);
    // A frame of another type gives no line: read the next one.
    if (!deliver(buf, done)) AsyncRead(buf, std::move(done));
  });
}

template <typename Next>
void WsTransport<Next>::AsyncWrite(std::span<const asio::const_buffer> bufs,
                                   IoHandler done) {
  out_.clear();
  out_next_ = 0;
  out_bytes_ = 0;
  for (const asio::const_buffer& b : bufs) {
    out_bytes_ += b.size();
    if (b.size() != 0) out_.push_back(b);
  }
  write_done_ = std::move(done);
  corked_ = out_.size() > 1;
  if (corked_) cork(beast::get_lowest_layer(ws_).socket(), true);
  writeNext();
}

template <typename Next>
void WsTransport<Next>::writeNext() {
  if (out_next_ == out_.size()) {
    if (corked_) cork(beast::get_lowest_layer(ws_).socket(), false);
    corked_ = false;
    out_.clear();
    auto done = std::move(write_done_);
    write_done_ = nullptr;
    asio::post(ws_.get_executor(),
               [done = std::move(done), n = out_bytes_] { done({}, n); });
    return;
  }
  ws_.async_write(out_[out_next_], [this](beast::error_code ec, size_t) {
    if (ec) {
      out_.clear();
      auto done = std::move(write_done_);
      write_done_ = nullptr;
      done(ec, 0);
      return;
    }
    ++out_next_;
    writeNext();
  });
}

template <typename Next>
void WsTransport<Next>::Abort() {
  if (aborted_) return;
  aborted_ = true;
  comms::AbortSocket(beast::get_lowest_layer(ws_).socket().native_handle());
}

template <typename Next>
void WsTransport<Next>::AsyncClose(CloseHandler done) {
  if (aborted_ || !ws_.is_open()) {
    comms::CloseWithoutWaiting(beast::get_lowest_layer(ws_).socket());
    done(std::nullopt);
    return;
  }
  ws_.async_close(websocket::close_code::normal, [this, done = std::move(done)](
                                                     beast::error_code ec) {
    comms::CloseWithoutWaiting(beast::get_lowest_layer(ws_).socket());
    if (ec && ec != websocket::error::closed && ec != asio::error::eof) {
      done(ec.message());
      return;
    }
    done(std::nullopt);
  });
}

template void ConfigureGameSocket(websocket::stream<PlainStream>&);
template void ConfigureGameSocket(websocket::stream<TlsStream>&);
template class WsTransport<PlainStream>;
template class WsTransport<TlsStream>;

}  // namespace tarnway::web
