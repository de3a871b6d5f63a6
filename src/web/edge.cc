// Edge (see web/edge.h).
#include "web/edge.h"

#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <utility>

#include "config/config.h"
#include "log/log.h"
#include "stats/metrics.h"
#include "web/tls_context.h"
#include "web/tls_transport.h"
#include "web/ws_presentation.h"
#include "web/ws_transport.h"

namespace tarnway::web {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;

// A port is off when its setting is empty or exactly "0"; the text is not parsed here, so "00"
// counts as on.
bool on(const std::string& port) { return !port.empty() && port != "0"; }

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
  // The handshake ends after this function has returned, so the socket is shared with the
  // completion handler, whose copy of the pointer keeps it alive until then.
  auto ws = std::make_shared<websocket::stream<Next>>(std::move(next));
  ConfigureGameSocket(*ws);
  // The decorator must be set before async_accept, which builds the handshake response it changes.
  ws->set_option(
      websocket::stream_base::decorator([](websocket::response_type& res) {
        res.set(beast::http::field::server, "tarnway");
      }));
  auto request = std::make_shared<Request>(std::move(req));
  std::string remote = remoteOf(ctx);
  // ctx is only a reference and may be gone when the handler runs, so the handler gets copies of
  // what it needs from it.
  const bool secure = ctx.secure;
  ws->async_accept(*request, [&server, ws, request, remote,
                              secure](beast::error_code ec) {
    // Returning drops the handler's reference to the socket, and the connection closes with the
    // last one; the server never hears of it.
    if (ec) {
      log::Printf("WebSocket handshake with {} failed: {}", remote,
                  ec.message());
      return;
    }
    server.Serve(std::make_unique<WsTransport<Next>>(std::move(*ws), remote),
                 std::make_unique<WsPresentation>(),
                 secure ? stats::Transport::kWebSocketTls
                        : stats::Transport::kWebSocket);
  });
}

}  // namespace

// The web root is read from the configuration here, so the configuration must be loaded before an
// Edge is made.
Edge::Edge(comms::Server& server)
    : server_(server),
      router_(StaticFiles(DataPath(config::Web.Root, config::Server.DataDir))) {
}

Edge::~Edge() = default;

// A pointer is null when its port is off or its listener did not open, hence the checks.
void Edge::Stop() {
  if (http_) http_->Stop();
  if (https_) https_->Stop();
  if (tls_telnet_) tls_telnet_->Stop();
}

void Edge::upgradePlain(PlainStream&& s, Request&& req,
                        const RequestContext& c) {
  acceptGame(server_, std::move(s), std::move(req), c);
}

void Edge::upgradeTls(TlsStream&& s, Request&& req, const RequestContext& c) {
  acceptGame(server_, std::move(s), std::move(req), c);
}

// The caller owns the returned listener; Open puts it straight into a unique_ptr. When the port
// cannot be opened the result is null and the listener is destroyed here.
WebListener* Edge::openWeb(const std::string& port,
                           std::shared_ptr<asio::ssl::context> tls) {
  auto listener = std::make_unique<WebListener>(
      server_.AcceptContext(),
      [this]() -> asio::io_context& { return server_.NextContext(); }, router_,
      [this](asio::ip::tcp::socket& s) { return server_.Admit(s); },
      WebListenerOptions{}, std::move(tls),
      [this](PlainStream&& s, Request&& r, const RequestContext& c) {
        upgradePlain(std::move(s), std::move(r), c);
      },
      [this](TlsStream&& s, Request&& r, const RequestContext& c) {
        upgradeTls(std::move(s), std::move(r), c);
      });
  if (!listener->Open(config::Web.Host, port)) return nullptr;
  return listener.release();
}

void Edge::Open() {
  if (on(config::Web.Port)) http_.reset(openWeb(config::Web.Port, nullptr));

  // The certificate is loaded only when a TLS port is on, so a plain setup needs none. Both TLS
  // listeners share the one context.
  if (!on(config::Web.TLSPort) && !on(config::Server.TLSPort)) return;
  TlsLoad tls =
      LoadTlsContext(config::TLS.Cert, config::TLS.Key, config::Server.DataDir);
  if (!tls.context) {
    log::Printf("{}; the TLS listeners stay off", tls.error);
    return;
  }
  if (on(config::Web.TLSPort)) {
    https_.reset(openWeb(config::Web.TLSPort, tls.context));
  }
  if (on(config::Server.TLSPort)) {
    tls_telnet_ = std::make_unique<TlsListener>(
        server_.AcceptContext(),
        [this]() -> asio::io_context& { return server_.NextContext(); },
        [this](asio::ip::tcp::socket& s) { return server_.Admit(s); },
        tls.context,
        [this](TlsStream&& s, std::string remote) {
          server_.Serve(
              std::make_unique<TlsTransport>(std::move(s), std::move(remote)),
              server_.NewPresentation(), stats::Transport::kTelnetTls);
        });
    // Dropping a listener that failed to open leaves the pointer null, so Stop passes it over.
    if (!tls_telnet_->Open(config::Server.Host, config::Server.TLSPort)) {
      tls_telnet_.reset();
    }
  }
}

}  // namespace tarnway::web
