// HttpSession: one HTTP connection, from the first request to the close.
// It reads requests within size and time limits, answers each through the
// Router, keeps the connection alive between requests when the client asks,
// and hands a WebSocket upgrade on /ws, with its request, to whoever plays
// over it. Malformed requests get 400, oversized ones 413, and the connection
// closes after either.
//
// Stream is a Beast stream whose lowest layer is a beast::tcp_stream: plain,
// or beast::ssl_stream<beast::tcp_stream> after its handshake. A session
// keeps itself alive (shared_from_this) while an operation is pending, and
// runs only on its stream's executor, one I/O thread: it needs no lock.
#ifndef TARNWAY_WEB_HTTP_SESSION_H_
#define TARNWAY_WEB_HTTP_SESSION_H_

#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

#include "web/http.h"
#include "web/request_answer.h"
#include "web/router.h"

namespace tarnway::web {

template <typename Stream>
class HttpSession : public std::enable_shared_from_this<HttpSession<Stream>> {
 public:
  // Called on the stream's thread with the stream and the upgrade request
  // (not yet answered: the callee accepts the WebSocket handshake). Without
  // one, /ws is 404.
  using UpgradeHandler = std::function<void(Stream&& stream, Request&& req)>;

  // The router must outlive the session. on_close runs once, when the
  // connection is given up or handed to the upgrade handler.
  HttpSession(Stream&& stream, const Router& router, RequestContext ctx,
              HttpLimits limits, UpgradeHandler upgrade,
              std::function<void()> on_close);
  ~HttpSession();

  // Starts reading the first request. Call once, on the stream's thread.
  void Start();

 private:
  void readRequest();
  void onRead(boost::beast::error_code ec);
  void answer(Response res);
  void onWrite(boost::beast::error_code ec, bool close);
  void close();
  void drain();
  void finished();

  Stream stream_;
  const Router& router_;
  const RequestContext ctx_;
  const HttpLimits limits_;
  UpgradeHandler upgrade_;
  std::function<void()> on_close_;
  boost::beast::flat_buffer buffer_;
  std::optional<RequestParser> parser_;
  Response res_;
  int requests_ = 0;
  size_t drained_ = 0;  // bytes dropped while closing
};

using PlainStream = boost::beast::tcp_stream;
using TlsStream = boost::beast::ssl_stream<boost::beast::tcp_stream>;

extern template class HttpSession<PlainStream>;
extern template class HttpSession<TlsStream>;

}  // namespace tarnway::web

#endif  // TARNWAY_WEB_HTTP_SESSION_H_
