// WebListener: serves the HTTP (or, with a TLS context, HTTPS) connections
// of one listener with an HttpSession each, on the socket's I/O thread. At
// most max_connections HTTP connections are open at once and at most
// max_per_address from one address; a connection over either is closed at
// once. A WebSocket upgrade leaves the count: it becomes a player
// connection, with its own slot. The per-address quota of player
// connections was applied before (Server::Listen).
//
// Made with std::make_shared on the start-up thread; Open hands it to the
// listener it opens, which keeps it (and so its router and handlers) for as
// long as sessions may run. Sessions run on the I/O threads.
#ifndef TARNWAY_WEB_WEB_LISTENER_H_
#define TARNWAY_WEB_WEB_LISTENER_H_

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "comms/acceptor.h"
#include "comms/server.h"
#include "web/connection_count.h"
#include "web/http_session.h"
#include "web/router.h"

namespace tarnway::web {

// Called on the session's thread with a WebSocket upgrade request, its
// stream and where it came from.
using PlainUpgrade =
    std::function<void(PlainStream&&, Request&&, const RequestContext&)>;
using TlsUpgrade =
    std::function<void(TlsStream&&, Request&&, const RequestContext&)>;

struct WebListenerOptions {
  HttpLimits limits;
  size_t max_connections = 256;  // open HTTP connections, all addresses
  size_t max_per_address = 64;   // open HTTP connections from one address
  // The TLS handshake must be done within this.
  std::chrono::nanoseconds handshake_timeout = std::chrono::seconds(10);
};

class WebListener : public std::enable_shared_from_this<WebListener> {
 public:
  // With tls set the listener speaks HTTPS and upgrades through tls_upgrade,
  // otherwise HTTP through plain_upgrade.
  WebListener(std::shared_ptr<const Router> router, WebListenerOptions options,
              std::shared_ptr<boost::asio::ssl::context> tls,
              PlainUpgrade plain_upgrade, TlsUpgrade tls_upgrade);
  WebListener(const WebListener&) = delete;
  WebListener& operator=(const WebListener&) = delete;

  // Listens on host:port through listen and serves what it accepts; logs
  // "Web client at http://host:port/" (https with TLS). Logs the reason
  // and returns false when it cannot. Once.
  bool Open(const comms::ListenFn& listen, const std::string& host,
            const std::string& port);
  // The bound port, once open.
  uint16_t Port() const { return acceptor_ ? acceptor_->Port() : 0; }

  // HTTP connections open now. Thread-safe.
  size_t Live() const { return live_->Total(); }

 private:
  void serve(boost::asio::ip::tcp::socket socket);

  const std::shared_ptr<const Router> router_;
  const WebListenerOptions options_;
  std::shared_ptr<boost::asio::ssl::context> tls_;
  PlainUpgrade plain_upgrade_;
  TlsUpgrade tls_upgrade_;
  // Shared with the sessions, which may outlive the listener.
  std::shared_ptr<ConnectionCount> live_;
  comms::Acceptor* acceptor_ = nullptr;  // the server's; set by Open
};

// Opens a listener through listen whose sockets go to take; logs "<what>
// cannot resolve <host>:<port>: ..." or "<what> cannot listen on
// <host>:<port>: ..." and returns null when it cannot. Shared by the web
// and TLS listeners.
comms::Acceptor* OpenListener(const comms::ListenFn& listen,
                              const std::string& host, const std::string& port,
                              std::string_view what, comms::TakeSocket take);

// Does the server side of a TLS handshake on stream within timeout, then
// calls done on the stream's thread with the error (empty on success).
// Shared by the HTTPS listener and the TLS telnet listener.
void AsyncTlsHandshake(std::shared_ptr<TlsStream> stream,
                       std::chrono::nanoseconds timeout,
                       std::function<void(boost::beast::error_code)> done);

}  // namespace tarnway::web

#endif  // TARNWAY_WEB_WEB_LISTENER_H_
