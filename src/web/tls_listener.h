// TlsListener: does the TLS handshake of every connection one listener
// accepts, on the socket's I/O thread within a time limit, and hands each
// finished stream to Serve, which makes a game connection of it (the TLS
// telnet listener). A client that does not speak TLS fails its handshake
// alone: a log line, and the socket closes. Handshakes under way are
// bounded, in all and per address, so slow or silent clients cannot pile
// up. The per-address quota was applied before (Server::Listen).
//
// Threads and lifetime as for WebListener.
#ifndef TARNWAY_WEB_TLS_LISTENER_H_
#define TARNWAY_WEB_TLS_LISTENER_H_

#include <boost/asio/ssl/context.hpp>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "comms/acceptor.h"
#include "comms/server.h"
#include "web/connection_count.h"
#include "web/http_session.h"
#include "web/web_listener.h"

namespace tarnway::web {

struct TlsListenerOptions {
  std::chrono::nanoseconds handshake_timeout = std::chrono::seconds(10);
  size_t max_handshakes = 64;             // under way at once
  size_t max_handshakes_per_address = 8;  // under way from one address
};

class TlsListener : public std::enable_shared_from_this<TlsListener> {
 public:
  // Called on the stream's I/O thread with a stream whose handshake is
  // done and the client's "address:port".
  using Serve = std::function<void(TlsStream&& stream, std::string remote)>;

  TlsListener(std::shared_ptr<boost::asio::ssl::context> tls, Serve serve,
              TlsListenerOptions options = {});
  TlsListener(const TlsListener&) = delete;
  TlsListener& operator=(const TlsListener&) = delete;

  // Listens through listen and starts accepting; logs "Accepting TLS
  // connections on: ...". Logs the reason and returns false when it
  // cannot. Once.
  bool Open(const comms::ListenFn& listen, const std::string& host,
            const std::string& port);
  uint16_t Port() const { return acceptor_ ? acceptor_->Port() : 0; }

 private:
  void handshake(boost::asio::ip::tcp::socket socket);

  std::shared_ptr<boost::asio::ssl::context> tls_;
  Serve serve_;
  const TlsListenerOptions options_;
  std::shared_ptr<ConnectionCount> handshakes_;
  comms::Acceptor* acceptor_ = nullptr;  // the server's; set by Open
};

}  // namespace tarnway::web

#endif  // TARNWAY_WEB_TLS_LISTENER_H_
