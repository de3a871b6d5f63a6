// Edge (see web/edge.h).
#include "web/edge.h"

#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <utility>

#include "config/config.h"
#include "log/log.h"
#include "stats/metrics.h"
#include "web/request_rate.h"
#include "web/tls_context.h"
#include "web/tls_listener.h"
#include "web/tls_transport.h"
#include "web/web_listener.h"
#include "web/ws_presentation.h"
#include "web/ws_transport.h"

namespace tarnway::web {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;

// Port "0" counts as off here, although Acceptor takes it as a request for a free port, so a
// configured 0 never opens a listener.
bool on(const std::string& port) { return !port.empty() && port != "0"; }

// The metrics' count of connections of one transport.
comms::CountConnection counted(stats::Transport kind) {
  // Only the sign of delta matters: +1 reports one connection opened and -1 one closed, both under
  // the kind captured here.
  return [kind](int delta) {
    if (delta > 0) {
      stats::ConnectionOpened(kind);
    } else {
      stats::ConnectionClosed(kind);
    }
  };
}

std::string remoteOf(const RequestContext& c) {
  bool v6 = c.remote_ip.find(':') != std::string::npos;
  return (v6 ? "[" + c.remote_ip + "]" : c.remote_ip) + ":" +
         std::to_string(c.remote_port);
}

// Answers an upgrade from an address over the game's quota: 429, and the
// connection closes once it is sent.
template <typename Ws>
void refuseGame(std::shared_ptr<Ws> ws, std::shared_ptr<Request> request,
                const std::string& remote) {
  log::Printf("WebSocket from {} refused: too many repeat connections", remote);
  auto res = std::make_shared<Response>(
      ErrorResponse(*request, http::status::too_many_requests));
  res->keep_alive(false);
  // No WebSocket handshake has taken place yet, so the answer is plain HTTP written to the layer
  // below ws. The write only refers to *res, so the handler holds both res and ws until it has
  // finished.
  http::async_write(ws->next_layer(), *res,
                    [ws, res](beast::error_code, size_t) {
                      // Closes just the sending side, after the response; the error_code overload
                      // keeps a peer that has already gone from causing an exception.
                      beast::error_code ignored;
                      beast::get_lowest_layer(*ws).socket().shutdown(
                          asio::ip::tcp::socket::shutdown_send, ignored);
                    });
}

// Counts the upgrade against the per-address quota (a game session, unlike
// the HTTP requests before it), answers it and, once the WebSocket is open,
// hands it to the server as a game connection.
template <typename Next>
void acceptGame(comms::Server& server, Next&& next, Request&& req,
                const RequestContext& ctx) {
  auto ws = std::make_shared<websocket::stream<Next>>(std::move(next));
  ConfigureGameSocket(*ws);
  ws->set_option(
      websocket::stream_base::decorator([](websocket::response_type& res) {
        res.set(beast::http::field::server, "tarnway");
      }));
  // The quota answer may come after this function has returned, so the request moves to shared
  // storage, and the values needed from ctx are copied rather than referenced.
  auto request = std::make_shared<Request>(std::move(req));
  std::string remote = remoteOf(ctx);
  const bool secure = ctx.secure;
  auto handshake = [&server, ws, request, remote, secure](bool admitted) {
    if (!admitted) return refuseGame(ws, request, remote);
    // The upgrade request was already read from the stream as HTTP, so it is passed in here;
    // otherwise the handshake would wait for a second one.
    ws->async_accept(*request, [&server, ws, request, remote,
                                secure](beast::error_code ec) {
      if (ec) {
        log::Printf("WebSocket handshake with {} failed: {}", remote,
                    ec.message());
        return;
      }
      // The transport takes the stream itself out of the shared pointer, so nothing may use *ws
      // after this.
      server.Serve(std::make_unique<WsTransport<Next>>(std::move(*ws), remote),
                   std::make_unique<WsPresentation>(),
                   counted(secure ? stats::Transport::kWebSocketTls
                                  : stats::Transport::kWebSocket));
    });
  };
  // The quota answers on the acceptor's thread; the stream is this one's.
  server.AskQuota(ctx.remote_ip,
                  [ws, handshake = std::move(handshake)](bool admitted) {
                    // Copies of handshake share one stream and one request through their shared
                    // pointers, so posting a copy is cheap and keeps both alive until it runs.
                    asio::post(ws->get_executor(),
                               [handshake, admitted] { handshake(admitted); });
                  });
}

bool openWeb(comms::Server& server, std::shared_ptr<const Router> routes,
             const std::string& port, std::shared_ptr<asio::ssl::context> tls) {
  WebListenerOptions options;
  // Each call makes its own RequestRate, so the HTTP and HTTPS listeners do not share one.
  options.limits.rate =
      std::make_shared<RequestRate>(static_cast<int>(config::Web.RequestRate));
  // A null tls means plain HTTP. The two handlers differ only in stream type, and each
  // instantiates acceptGame for its own.
  auto listener = std::make_shared<WebListener>(
      std::move(routes), std::move(options), std::move(tls),
      [&server](PlainStream&& s, Request&& r, const RequestContext& c) {
        acceptGame(server, std::move(s), std::move(r), c);
      },
      [&server](TlsStream&& s, Request&& r, const RequestContext& c) {
        acceptGame(server, std::move(s), std::move(r), c);
      });
  // HTTP requests have their own limit; only a WebSocket session counts
  // against the game's quota, once it is upgraded.
  return listener->Open(server.Listener(/*game_quota=*/false), config::Web.Host,
                        port);
}

}  // namespace

// The router is returned non-const so that the caller can add handlers before OpenEdge takes it as
// const.
std::shared_ptr<Router> NewRoutes() {
  return std::make_shared<Router>(
      StaticFiles(DataPath(config::Web.Root, config::Server.DataDir)));
}

void OpenEdge(comms::Server& server, std::shared_ptr<const Router> routes,
              comms::PresentationFactory telnet) {
  // The result is ignored so that a failure here does not keep the TLS listeners from opening.
  // This listener also comes before the certificate is loaded, so it does not depend on it.
  if (on(config::Web.Port)) openWeb(server, routes, config::Web.Port, nullptr);

  // With both TLS ports off, the certificate is not read and no error about it is logged.
  if (!on(config::Web.TLSPort) && !on(config::Server.TLSPort)) return;
  TlsLoad tls =
      LoadTlsContext(config::TLS.Cert, config::TLS.Key, config::Server.DataDir);
  if (!tls.context) {
    log::Printf("{}; the TLS listeners stay off", tls.error);
    return;
  }
  if (on(config::Web.TLSPort)) {
    openWeb(server, routes, config::Web.TLSPort, tls.context);
  }
  if (on(config::Server.TLSPort)) {
    // The lambda holds its own copy of telnet because it runs after OpenEdge has returned. The
    // factory is called once per connection, and an empty one gives a null presentation.
    auto listener = std::make_shared<TlsListener>(
        tls.context, [&server, telnet](TlsStream&& s, std::string remote) {
          server.Serve(
              std::make_unique<TlsTransport>(std::move(s), std::move(remote)),
              telnet ? telnet() : nullptr,
              counted(stats::Transport::kTelnetTls));
        });
    // Unlike in openWeb, the quota is not turned off here: a connection to this port is a game
    // session from the start, with no HTTP stage before it.
    listener->Open(server.Listener(), config::Server.Host,
                   config::Server.TLSPort);
  }
}

}  // namespace tarnway::web
