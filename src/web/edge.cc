// Edge (see web/edge.h).
#include "web/edge.h"

#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <utility>

#include "config/config.h"
#include "log/log.h"
#include "stats/metrics.h"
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

bool on(const std::string& port) { return !port.empty() && port != "0"; }

// The metrics' count of connections of one transport.
comms::CountConnection counted(stats::Transport kind) {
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

// Answers the upgrade request and, once the WebSocket is open, hands it to
// the server as a game connection.
template <typename Next>
void acceptGame(comms::Server& server, Next&& next, Request&& req,
                const RequestContext& ctx) {
  auto ws = std::make_shared<websocket::stream<Next>>(std::move(next));
  ConfigureGameSocket(*ws);
  ws->set_option(
      websocket::stream_base::decorator([](websocket::response_type& res) {
        res.set(beast::http::field::server, "tarnway");
      }));
  auto request = std::make_shared<Request>(std::move(req));
  std::string remote = remoteOf(ctx);
  const bool secure = ctx.secure;
  ws->async_accept(*request, [&server, ws, request, remote,
                              secure](beast::error_code ec) {
    if (ec) {
      log::Printf("WebSocket handshake with {} failed: {}", remote,
                  ec.message());
      return;
    }
    server.Serve(std::make_unique<WsTransport<Next>>(std::move(*ws), remote),
                 std::make_unique<WsPresentation>(),
                 counted(secure ? stats::Transport::kWebSocketTls
                                : stats::Transport::kWebSocket));
  });
}

bool openWeb(comms::Server& server, std::shared_ptr<const Router> routes,
             const std::string& port, std::shared_ptr<asio::ssl::context> tls) {
  auto listener = std::make_shared<WebListener>(
      std::move(routes), WebListenerOptions{}, std::move(tls),
      [&server](PlainStream&& s, Request&& r, const RequestContext& c) {
        acceptGame(server, std::move(s), std::move(r), c);
      },
      [&server](TlsStream&& s, Request&& r, const RequestContext& c) {
        acceptGame(server, std::move(s), std::move(r), c);
      });
  return listener->Open(server.Listener(), config::Web.Host, port);
}

}  // namespace

std::shared_ptr<Router> NewRoutes() {
  return std::make_shared<Router>(
      StaticFiles(DataPath(config::Web.Root, config::Server.DataDir)));
}

void OpenEdge(comms::Server& server, std::shared_ptr<const Router> routes,
              comms::PresentationFactory telnet) {
  if (on(config::Web.Port)) openWeb(server, routes, config::Web.Port, nullptr);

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
    auto listener = std::make_shared<TlsListener>(
        tls.context, [&server, telnet](TlsStream&& s, std::string remote) {
          server.Serve(
              std::make_unique<TlsTransport>(std::move(s), std::move(remote)),
              telnet ? telnet() : nullptr,
              counted(stats::Transport::kTelnetTls));
        });
    listener->Open(server.Listener(), config::Server.Host,
                   config::Server.TLSPort);
  }
}

}  // namespace tarnway::web
