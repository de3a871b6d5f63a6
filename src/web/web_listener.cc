// WebListener (see web/web_listener.h).
#include "web/web_listener.h"

#include <boost/asio/post.hpp>
#include <utility>
#include <variant>

#include "log/log.h"

namespace tarnway::web {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
using asio::ip::tcp;

// The session's upgrade handler: the listener's, with the request's origin.
template <typename Stream, typename Upgrade>
typename HttpSession<Stream>::UpgradeHandler sessionUpgrade(
    const Upgrade& upgrade, const RequestContext& ctx) {
  // An empty handler stays empty. Wrapped in the lambda it would test as set, and calling it would
  // throw std::bad_function_call.
  if (!upgrade) return nullptr;
  // The lambda holds its own copies of the handler and the context, so it does not depend on the
  // caller's variables still existing when an upgrade comes.
  return [upgrade, ctx](Stream&& s, Request&& r) {
    upgrade(std::move(s), std::move(r), ctx);
  };
}

}  // namespace

// The completion handler owns the stream, so a caller may drop its own pointer as soon as this
// returns. When the timeout passes first, the handshake ends with an error, and done hears of it
// like any other failure.
void AsyncTlsHandshake(std::shared_ptr<TlsStream> stream,
                       std::chrono::nanoseconds timeout,
                       std::function<void(beast::error_code)> done) {
  beast::get_lowest_layer(*stream).expires_after(timeout);
  // A reference to the stream itself, taken first because the pointer is moved into the handler in
  // the same call that starts the handshake.
  TlsStream& s = *stream;
  s.async_handshake(asio::ssl::stream_base::server,
                    [stream = std::move(stream),
                     done = std::move(done)](beast::error_code ec) {
                      // The deadline would otherwise stay set on the stream and cut off the reads
                      // and writes of whoever takes it next.
                      beast::get_lowest_layer(*stream).expires_never();
                      done(ec);
                    });
}

comms::Acceptor* OpenListener(const comms::ListenFn& listen,
                              const std::string& host, const std::string& port,
                              std::string_view what, comms::TakeSocket take) {
  auto opened = listen(host, port, std::move(take));
  if (auto* err = std::get_if<comms::ListenError>(&opened)) {
    log::Printf("{} cannot {} {}:{}: {}", what,
                err->resolving ? "resolve" : "listen on", host, port, err->why);
    return nullptr;
  }
  return std::get<comms::Acceptor*>(opened);
}

WebListener::WebListener(std::shared_ptr<const Router> router,
                         WebListenerOptions options,
                         std::shared_ptr<asio::ssl::context> tls,
                         PlainUpgrade plain_upgrade, TlsUpgrade tls_upgrade)
    : router_(std::move(router)),
      options_(options),
      tls_(std::move(tls)),
      plain_upgrade_(std::move(plain_upgrade)),
      tls_upgrade_(std::move(tls_upgrade)),
      live_(std::make_shared<ConnectionCount>(options.max_connections,
                                              options.max_per_address)) {}

bool WebListener::Open(const comms::ListenFn& listen, const std::string& host,
                       const std::string& port) {
  // The callback's shared pointer keeps this listener alive for as long as the callback exists.
  // shared_from_this throws unless a shared_ptr already owns the object, so Open cannot be called
  // from the constructor.
  acceptor_ = OpenListener(listen, host, port, "Web listener",
                           [self = shared_from_this()](tcp::socket socket) {
                             self->serve(std::move(socket));
                           });
  if (!acceptor_) return false;
  log::Printf("Web client at {}://{}/", tls_ ? "https" : "http",
              acceptor_->Address());
  return true;
}

void WebListener::serve(tcp::socket socket) {
  beast::error_code ec;
  tcp::endpoint peer = socket.remote_endpoint(ec);
  // Leaving before TryAdd means no slot was taken, so none has to be given back.
  if (ec) return;  // already gone
  RequestContext ctx{.remote_ip = peer.address().to_string(),
                     .remote_port = peer.port(),
                     .secure = tls_ != nullptr};
  // From here the connection holds a slot, which on_close must give back. With the default
  // options, a 65th connection from one address is refused while 64 are open.
  if (!live_->TryAdd(ctx.remote_ip)) {
    log::Printf("Web connection from {} refused: too many open", ctx.remote_ip);
    return;  // the socket closes as it goes
  }
  // Captures the shared count and not the listener, so a slot can be given back even after the
  // listener is gone.
  auto on_close = [live = live_, ip = ctx.remote_ip] { live->Remove(ip); };
  // Fetched first, since the socket is moved into the posted handler below.
  auto executor = socket.get_executor();
  if (!tls_) {
    asio::post(executor, [this, self = shared_from_this(),
                          socket = std::move(socket), ctx, on_close]() mutable {
      std::make_shared<HttpSession<PlainStream>>(
          PlainStream(std::move(socket)), *router_, ctx, options_.limits,
          sessionUpgrade<PlainStream>(plain_upgrade_, ctx), on_close)
          ->Start();
    });
    return;
  }
  // The slot is already held during the handshake, so a client that stalls counts against both
  // limits until handshake_timeout ends the attempt.
  asio::post(executor, [this, self = shared_from_this(),
                        socket = std::move(socket), ctx, on_close]() mutable {
    auto stream =
        std::make_shared<TlsStream>(PlainStream(std::move(socket)), *tls_);
    AsyncTlsHandshake(
        stream, options_.handshake_timeout,
        [this, self, stream, ctx, on_close](beast::error_code hec) {
          if (hec) {
            log::Printf("TLS handshake with {} failed: {}", ctx.remote_ip,
                        hec.message());
            // No session was made to give the slot back, so it is done here. On success on_close
            // goes to the session instead.
            on_close();
            return;
          }
          std::make_shared<HttpSession<TlsStream>>(
              std::move(*stream), *router_, ctx, options_.limits,
              sessionUpgrade<TlsStream>(tls_upgrade_, ctx), on_close)
              ->Start();
        });
  });
}

}  // namespace tarnway::web
