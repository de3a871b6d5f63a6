// TlsTransport (see web/tls_transport.h).
#include "web/tls_transport.h"

#include <boost/asio/write.hpp>
#include <utility>

#include "comms/socket.h"
#include "config/config.h"

namespace tarnway::web {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;

constexpr auto kCloseTimeout = std::chrono::seconds(5);

// Closes without ever blocking the I/O thread (see ws_transport.cc).
void closeSocket(asio::ip::tcp::socket& socket) {
  beast::error_code ignored;
  if (!socket.is_open()) return;
  if (!comms::SendQueueDone(socket.native_handle())) {
    socket.set_option(asio::socket_base::linger(true, 0), ignored);
  }
  socket.close(ignored);
}

}  // namespace

TlsTransport::TlsTransport(TlsStream&& stream, std::string remote)
    : stream_(std::move(stream)), remote_(std::move(remote)) {
  beast::get_lowest_layer(stream_).expires_never();
  // The same socket settings as a plain telnet player's.
  comms::ApplyClientOptions(
      beast::get_lowest_layer(stream_).socket().native_handle(),
      config::Server.NoDelay);
}

asio::any_io_executor TlsTransport::Executor() {
  return stream_.get_executor();
}

void TlsTransport::AsyncRead(asio::mutable_buffer buf, IoHandler done) {
  stream_.async_read_some(buf, std::move(done));
}

void TlsTransport::AsyncWrite(std::span<const asio::const_buffer> bufs,
                              IoHandler done) {
  asio::async_write(stream_, bufs, std::move(done));
}

void TlsTransport::Abort() {
  if (aborted_) return;
  aborted_ = true;
  beast::error_code ignored;
  auto& socket = beast::get_lowest_layer(stream_).socket();
  socket.set_option(asio::socket_base::linger(true, 0), ignored);
  socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
}

void TlsTransport::AsyncClose(CloseHandler done) {
  auto& lowest = beast::get_lowest_layer(stream_);
  if (aborted_ || !lowest.socket().is_open()) {
    closeSocket(lowest.socket());
    done(std::nullopt);
    return;
  }
  lowest.expires_after(kCloseTimeout);
  stream_.async_shutdown([this, done = std::move(done)](beast::error_code) {
    // Clients often close without a close_notify of their own; that is no
    // error worth reporting.
    auto& lowest_layer = beast::get_lowest_layer(stream_);
    lowest_layer.expires_never();
    closeSocket(lowest_layer.socket());
    done(std::nullopt);
  });
}

}  // namespace tarnway::web
