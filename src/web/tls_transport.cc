// TlsTransport (see web/tls_transport.h).
#include "web/tls_transport.h"

#include <utility>

#include "comms/socket.h"
#include "comms/tcp_transport.h"
#include "config/config.h"

namespace tarnway::web {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;

constexpr auto kCloseTimeout = std::chrono::seconds(5);

}  // namespace

TlsTransport::TlsTransport(TlsStream&& stream, std::string remote)
    : StreamTransport(std::move(stream), std::move(remote)) {
  beast::get_lowest_layer(stream_).expires_never();
  // The same socket settings as a plain telnet player's.
  comms::ApplyClientOptions(
      beast::get_lowest_layer(stream_).socket().native_handle(),
      config::Server.NoDelay);
}

void TlsTransport::Abort() {
  if (aborted_) return;
  aborted_ = true;
  comms::AbortSocket(beast::get_lowest_layer(stream_).socket().native_handle());
}

void TlsTransport::AsyncClose(CloseHandler done) {
  auto& lowest = beast::get_lowest_layer(stream_);
  if (aborted_ || !lowest.socket().is_open()) {
    comms::CloseWithoutWaiting(lowest.socket());
    done(std::nullopt);
    return;
  }
  lowest.expires_after(kCloseTimeout);
  stream_.async_shutdown([this, done = std::move(done)](beast::error_code) {
    // Clients often close without a close_notify of their own; that is no
    // error worth reporting.
    auto& lowest_layer = beast::get_lowest_layer(stream_);
    lowest_layer.expires_never();
    comms::CloseWithoutWaiting(lowest_layer.socket());
    done(std::nullopt);
  });
}

}  // namespace tarnway::web
