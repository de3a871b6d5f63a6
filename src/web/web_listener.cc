// WebListener (see web/web_listener.h).
#include "web/web_listener.h"

#include <boost/asio/post.hpp>
#include <utility>

#include "log/log.h"

namespace tarnway::web {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
using asio::ip::tcp;

std::string hostForUrl(const asio::ip::address& a) {
  return a.is_v6() ? "[" + a.to_string() + "]" : a.to_string();
}

// The address without brackets, so "[::1]" resolves.
std::string bareHost(const std::string& host) {
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
    return host.substr(1, host.size() - 2);
  }
  return host;
}

}  // namespace

void AsyncTlsHandshake(std::shared_ptr<TlsStream> stream,
                       std::chrono::nanoseconds timeout,
                       std::function<void(beast::error_code)> done) {
  beast::get_lowest_layer(*stream).expires_after(timeout);
  TlsStream& s = *stream;
  s.async_handshake(asio::ssl::stream_base::server,
                    [stream = std::move(stream),
                     done = std::move(done)](beast::error_code ec) {
                      beast::get_lowest_layer(*stream).expires_never();
                      done(ec);
                    });
}

WebListener::WebListener(asio::io_context& acceptor_context, PickContext pick,
                         const Router& router, Admit admit,
                         WebListenerOptions options,
                         std::shared_ptr<asio::ssl::context> tls,
                         PlainUpgrade plain_upgrade, TlsUpgrade tls_upgrade)
    : acceptor_context_(acceptor_context),
      pick_(std::move(pick)),
      router_(router),
      admit_(std::move(admit)),
      options_(options),
      tls_(std::move(tls)),
      plain_upgrade_(std::move(plain_upgrade)),
      tls_upgrade_(std::move(tls_upgrade)),
      acceptor_(acceptor_context),
      live_(std::make_shared<ConnectionCount>(options.max_connections,
                                              options.max_per_address)) {}

// The io_contexts have stopped running by now (see the header), so the
// acceptor is closed here directly.
WebListener::~WebListener() {
  beast::error_code ignored;
  acceptor_.close(ignored);
}

bool WebListener::Open(const std::string& host, const std::string& port) {
  beast::error_code ec;
  tcp::resolver resolver(acceptor_context_);
  auto found =
      resolver.resolve(bareHost(host), port, tcp::resolver::passive, ec);
  if (ec || found.empty()) {
    log::Printf("Web listener cannot resolve {}:{}: {}", host, port,
                ec ? ec.message() : "no address");
    return false;
  }
  tcp::endpoint at = found.begin()->endpoint();
  acceptor_.open(at.protocol(), ec);
  if (!ec) acceptor_.set_option(tcp::acceptor::reuse_address(true), ec);
  if (!ec) acceptor_.bind(at, ec);
  if (!ec) acceptor_.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) {
    log::Printf("Web listener cannot listen on {}:{}: {}", host, port,
                ec.message());
    beast::error_code ignored;
    acceptor_.close(ignored);
    return false;
  }
  tcp::endpoint bound = acceptor_.local_endpoint();
  log::Printf("Web client at {}://{}:{}/", tls_ ? "https" : "http",
              hostForUrl(bound.address()), bound.port());
  accept();
  return true;
}

uint16_t WebListener::Port() const {
  beast::error_code ec;
  auto at = acceptor_.local_endpoint(ec);
  return ec ? 0 : at.port();
}

void WebListener::Stop() {
  asio::post(acceptor_context_, [this] {
    beast::error_code ignored;
    acceptor_.close(ignored);
  });
}

void WebListener::accept() {
  acceptor_.async_accept(
      pick_(), [this](beast::error_code ec, tcp::socket socket) {
        if (ec == asio::error::operation_aborted || !acceptor_.is_open()) {
          return;
        }
        if (!ec) serve(std::move(socket));
        // Out of descriptors and similar: keep accepting; the failing
        // connection alone is lost.
        accept();
      });
}

void WebListener::serve(tcp::socket socket) {
  beast::error_code ec;
  tcp::endpoint peer = socket.remote_endpoint(ec);
  if (ec) return;  // already gone
  RequestContext ctx{.remote_ip = peer.address().to_string(),
                     .remote_port = peer.port(),
                     .secure = tls_ != nullptr};
  if (admit_ && !admit_(ctx.remote_ip)) return;  // closes as it goes
  if (!live_->TryAdd(ctx.remote_ip)) {
    log::Printf("Web connection from {} refused: too many open", ctx.remote_ip);
    return;
  }
  auto on_close = [live = live_, ip = ctx.remote_ip] { live->Remove(ip); };
  auto executor = socket.get_executor();
  if (!tls_) {
    asio::post(executor,
               [this, socket = std::move(socket), ctx, on_close]() mutable {
                 auto upgrade = plain_upgrade_;
                 HttpSession<PlainStream>::UpgradeHandler handler;
                 if (upgrade) {
                   handler = [upgrade, ctx](PlainStream&& s, Request&& r) {
                     upgrade(std::move(s), std::move(r), ctx);
                   };
                 }
                 std::make_shared<HttpSession<PlainStream>>(
                     PlainStream(std::move(socket)), router_, ctx,
                     options_.limits, std::move(handler), on_close)
                     ->Start();
               });
    return;
  }
  asio::post(executor, [this, socket = std::move(socket), ctx,
                        on_close]() mutable {
    auto stream =
        std::make_shared<TlsStream>(PlainStream(std::move(socket)), *tls_);
    AsyncTlsHandshake(stream, options_.handshake_timeout,
                      [this, stream, ctx, on_close](beast::error_code hec) {
                        if (hec) {
                          log::Printf("TLS handshake with {} failed: {}",
                                      ctx.remote_ip, hec.message());
                          on_close();
                          return;
                        }
                        auto upgrade = tls_upgrade_;
                        HttpSession<TlsStream>::UpgradeHandler handler;
                        if (upgrade) {
                          handler = [upgrade, ctx](TlsStream&& s, Request&& r) {
                            upgrade(std::move(s), std::move(r), ctx);
                          };
                        }
                        std::make_shared<HttpSession<TlsStream>>(
                            std::move(*stream), router_, ctx, options_.limits,
                            std::move(handler), on_close)
                            ->Start();
                      });
  });
}

}  // namespace tarnway::web
