// TlsListener (see web/tls_listener.h).
#include "web/tls_listener.h"

#include <boost/asio/post.hpp>
#include <utility>

#include "log/log.h"

namespace tarnway::web {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
using asio::ip::tcp;

}  // namespace

TlsListener::TlsListener(std::shared_ptr<asio::ssl::context> tls, Serve serve,
                         TlsListenerOptions options)
    : tls_(std::move(tls)),
      serve_(std::move(serve)),
      options_(options),
      handshakes_(std::make_shared<ConnectionCount>(
          options.max_handshakes, options.max_handshakes_per_address)) {}

bool TlsListener::Open(const comms::ListenFn& listen, const std::string& host,
                       const std::string& port) {
  // The callback owns a reference to this listener, so the listener must already be held by a
  // shared_ptr when Open is called.
  acceptor_ = OpenListener(listen, host, port, "TLS listener",
                           [self = shared_from_this()](tcp::socket socket) {
                             self->handshake(std::move(socket));
                           });
  if (!acceptor_) return false;
  log::Printf("Accepting TLS connections on: {}", acceptor_->Address());
  return true;
}

void TlsListener::handshake(tcp::socket socket) {
  beast::error_code ec;
  tcp::endpoint peer = socket.remote_endpoint(ec);
  // A client that has already gone may have no remote endpoint. Returning destroys the socket,
  // which closes it, before a handshake slot is taken.
  if (ec) return;
  std::string ip = peer.address().to_string();
  // The brackets keep an IPv6 address apart from its port: ::1 with port 4000 becomes [::1]:4000.
  std::string remote = (peer.address().is_v6() ? "[" + ip + "]" : ip) + ":" +
                       std::to_string(peer.port());
  // The slot taken here is given back under the same ip when the handshake completes.
  if (!handshakes_->TryAdd(ip)) {
    log::Printf("TLS connection from {} refused: too many handshakes", ip);
    return;
  }
  auto executor = socket.get_executor();
  // The stream is built and its handshake started on the socket's own executor. That executor is
  // copied out first, because the capture moves the socket away.
  asio::post(executor, [this, self = shared_from_this(),
                        socket = std::move(socket), ip, remote]() mutable {
    auto stream =
        std::make_shared<TlsStream>(PlainStream(std::move(socket)), *tls_);
    AsyncTlsHandshake(stream, options_.handshake_timeout,
                      [this, self, stream, ip, remote,
                       count = handshakes_](beast::error_code hec) {
                        // Runs before the result is looked at, so success and failure both free
                        // the slot, and a connection being served no longer counts as a handshake.
                        count->Remove(ip);
                        if (hec) {
                          log::Printf("TLS handshake with {} failed: {}", ip,
                                      hec.message());
                          return;
                        }
                        serve_(std::move(*stream), remote);
                      });
  });
}

}  // namespace tarnway::web
