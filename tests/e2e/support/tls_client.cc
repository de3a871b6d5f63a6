/*
 * Speaks TLS to a local port, with blocking connects and writes but reads that can time out. The
 * asynchronous read lives in Impl, and its io_context runs only inside readMore(), which moves the
 * received bytes to pending_. Once a read fails, peer_closed_ stops further sends and reads.
 */
#include "e2e/support/tls_client.h"

#include <openssl/ssl.h>

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <stdexcept>
#include <utility>  // asio's awaitable.hpp needs std::exchange first

namespace tarnway::e2e {

namespace asio = boost::asio;
using asio::ip::tcp;

struct TlsClient::Impl {
  Impl() : ctx(asio::ssl::context::tls_client), stream(io, ctx) {
    ctx.set_verify_mode(asio::ssl::verify_none);
  }
  // io and ctx come before stream, which is built from them and must be destroyed first.
  asio::io_context io;
  asio::ssl::context ctx;
  asio::ssl::stream<tcp::socket> stream;
  char buf[4096];
  bool reading = false;
  size_t got = 0;
  boost::system::error_code error;
};

TlsClient::TlsClient(uint16_t port) : impl_(std::make_unique<Impl>()) {
  try {
    impl_->stream.lowest_layer().connect(
        {asio::ip::make_address("127.0.0.1"), port});
    impl_->stream.handshake(asio::ssl::stream_base::client);
  } catch (const std::exception& e) {
    throw std::runtime_error(std::string("TLS connect failed: ") + e.what());
  }
}

TlsClient::~TlsClient() = default;

std::string TlsClient::Version() const {
  return SSL_get_version(
      const_cast<asio::ssl::stream<tcp::socket>&>(impl_->stream)
          .native_handle());
}

bool TlsClient::SendLine(std::string_view line) {
  if (peer_closed_) return false;
  std::string bytes(line);
  bytes += '\n';
  boost::system::error_code ec;
  asio::write(impl_->stream, asio::buffer(bytes), ec);
  return !ec;
}

// Returns true when bytes were added. Bytes that arrive together with an error still count; the
// next call then returns false.
bool TlsClient::readMore(std::chrono::steady_clock::time_point until) {
  if (peer_closed_) return false;
  if (!impl_->reading) {
    impl_->reading = true;
    impl_->got = 0;
    impl_->stream.async_read_some(
        asio::buffer(impl_->buf),
        [this](boost::system::error_code ec, size_t n) {
          impl_->reading = false;
          impl_->got = n;
          impl_->error = ec;
        });
  }
  while (impl_->reading) {
    auto now = std::chrono::steady_clock::now();
    // The read stays outstanding after a time-out, and the next call waits for it instead of
    // starting a second one into buf.
    if (now >= until) return false;
    // A context that ran out of work stays stopped, and run_one_for would return at once without
    // this.
    impl_->io.restart();
    impl_->io.run_one_for(until - now);
  }
  pending_.append(impl_->buf, impl_->got);
  if (impl_->error) {
    peer_closed_ = true;
    return impl_->got > 0;
  }
  return true;
}

}  // namespace tarnway::e2e
