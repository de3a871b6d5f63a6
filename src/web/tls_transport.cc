// TlsTransport (see web/tls_transport.h).
#include "web/tls_transport.h"

#include <boost/asio/write.hpp>
#include <utility>

namespace tarnway::web {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;

constexpr auto kCloseTimeout = std::chrono::seconds(5);

}  // namespace

TlsTransport::TlsTransport(TlsStream&& stream, std::string remote)
    : stream_(std::move(stream)), remote_(std::move(remote)) {
  beast::get_lowest_layer(stream_).expires_never();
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
    beast::error_code ignored;
    lowest.socket().close(ignored);
    done(std::nullopt);
    return;
  }
  lowest.expires_after(kCloseTimeout);
  stream_.async_shutdown([this, done = std::move(done)](beast::error_code) {
    // Clients often close without a close_notify of their own; that is no
    // error worth reporting.
    beast::error_code ignored;
    beast::get_lowest_layer(stream_).socket().close(ignored);
    done(std::nullopt);
  });
}

}  // namespace tarnway::web
