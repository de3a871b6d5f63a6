// WebListener: accepts HTTP (or, with a TLS context, HTTPS) connections on
// one address and serves each with an HttpSession on one of the I/O
// threads. Each accepted connection is counted against the per-address quota
// through Admit, at most max_connections HTTP connections are open at once
// and at most max_per_address from one address; a connection over any of
// these is closed at once. A WebSocket upgrade leaves the count: it becomes
// a player connection, with its own slot.
//
// Open and the destructor belong to the start-up thread; accepting runs on
// the acceptor's io_context, each session on the io_context Pick gave it.
// Sessions use the listener's router and handlers, so the listener must
// outlive the running of every io_context it was given.
#ifndef TARNWAY_WEB_WEB_LISTENER_H_
#define TARNWAY_WEB_WEB_LISTENER_H_

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "web/acceptor.h"
#include "web/connection_count.h"
#include "web/http_session.h"
#include "web/router.h"

namespace tarnway::web {

// Whether a new connection may be served; false turns it away (the
// per-address quota, which may answer on the socket and keep it). Called on
// the acceptor's thread.
using Admit = std::function<bool(boost::asio::ip::tcp::socket& socket)>;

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

class WebListener {
 public:
  // With tls set the listener speaks HTTPS and upgrades through tls_upgrade,
  // otherwise HTTP through plain_upgrade. router must outlive the listener.
  WebListener(boost::asio::io_context& acceptor_context, PickContext pick,
              const Router& router, Admit admit, WebListenerOptions options,
              std::shared_ptr<boost::asio::ssl::context> tls,
              PlainUpgrade plain_upgrade, TlsUpgrade tls_upgrade);
  WebListener(const WebListener&) = delete;
  WebListener& operator=(const WebListener&) = delete;

  // Binds host:port and starts accepting; logs "Web client at
  // http://host:port/" (https with TLS). Logs the reason and returns false
  // when it cannot.
  bool Open(const std::string& host, const std::string& port);
  // The bound port, once open.
  uint16_t Port() const { return acceptor_.Bound().port(); }
  // Stops accepting; sessions already running end on their own.
  void Stop() { acceptor_.Stop(); }

  // HTTP connections open now. Thread-safe.
  size_t Live() const { return live_->Total(); }

 private:
  void serve(boost::asio::ip::tcp::socket socket);

  const Router& router_;
  Admit admit_;
  const WebListenerOptions options_;
  std::shared_ptr<boost::asio::ssl::context> tls_;
  PlainUpgrade plain_upgrade_;
  TlsUpgrade tls_upgrade_;
  // Shared with the sessions, which may outlive the listener.
  std::shared_ptr<ConnectionCount> live_;
  Acceptor acceptor_;  // last: its callback uses the rest
};

// Does the server side of a TLS handshake on stream within timeout, then
// calls done on the stream's thread with the error (empty on success).
// Shared by the HTTPS listener and the TLS telnet listener.
void AsyncTlsHandshake(std::shared_ptr<TlsStream> stream,
                       std::chrono::nanoseconds timeout,
                       std::function<void(boost::beast::error_code)> done);

}  // namespace tarnway::web

#endif  // TARNWAY_WEB_WEB_LISTENER_H_
