// HttpSession (see web/http_session.h), built for the plain and the TLS
// stream only, so Beast's templates are compiled once, here.
#include "web/http_session.h"

#include <boost/beast/http.hpp>
#include <optional>
#include <utility>

namespace tarnway::web {
namespace {

namespace beast = boost::beast;

// How long, and how much, a closing connection reads and drops.
constexpr std::chrono::seconds kLinger(2);
constexpr size_t kMaxDrain = 64 * 1024;

}  // namespace

template <typename Stream>
HttpSession<Stream>::HttpSession(Stream&& stream, const Router& router,
                                 RequestContext ctx, HttpLimits limits,
                                 UpgradeHandler upgrade,
                                 std::function<void()> on_close)
    : stream_(std::move(stream)),
      router_(router),
      ctx_(std::move(ctx)),
      limits_(limits),
      upgrade_(std::move(upgrade)),
      on_close_(std::move(on_close)),
      buffer_(limits.header_bytes + limits.body_bytes) {}

template <typename Stream>
HttpSession<Stream>::~HttpSession() {
  finished();
}

template <typename Stream>
void HttpSession<Stream>::Start() {
  readRequest();
}

template <typename Stream>
void HttpSession<Stream>::readRequest() {
  parser_.emplace();
  LimitParser(*parser_, limits_);
  beast::get_lowest_layer(stream_).expires_after(limits_.timeout);
  http::async_read(stream_, buffer_, *parser_,
                   [self = this->shared_from_this()](
                       beast::error_code ec, size_t) { self->onRead(ec); });
}

template <typename Stream>
void HttpSession<Stream>::onRead(beast::error_code ec) {
  if (ec) {
    std::optional<Response> res = ReadFailureAnswer(ec);
    if (!res) return close();
    return answer(std::move(*res));
  }
  Request req = parser_->release();
  ++requests_;
  if (limits_.rate && !limits_.rate->Allow(ctx_.remote_ip)) {
    // A flood from one address: told to slow down, and the connection
    // closed after the answer.
    Response res = ErrorResponse(req, http::status::too_many_requests);
    res.set(http::field::retry_after, "1");
    res.keep_alive(false);
    return answer(std::move(res));
  }
  RequestAnswer next = AnswerRequest(req, router_, ctx_, upgrade_ != nullptr,
                                     requests_ >= limits_.max_requests);
  if (!next.upgrade) return answer(std::move(next.response));
  beast::get_lowest_layer(stream_).expires_never();
  auto upgrade = std::move(upgrade_);
  upgrade_ = nullptr;
  finished();
  upgrade(std::move(stream_), std::move(req));
}

template <typename Stream>
void HttpSession<Stream>::answer(Response res) {
  res_ = std::move(res);
  bool close = res_.need_eof();
  beast::get_lowest_layer(stream_).expires_after(limits_.timeout);
  http::async_write(
      stream_, res_,
      [self = this->shared_from_this(), close](beast::error_code ec, size_t) {
        self->onWrite(ec, close);
      });
}

template <typename Stream>
void HttpSession<Stream>::onWrite(beast::error_code ec, bool close_after) {
  if (ec || close_after) return close();
  res_ = {};
  readRequest();
}

template <typename Stream>
void HttpSession<Stream>::close() {
  beast::error_code ignored;
  auto& lowest = beast::get_lowest_layer(stream_);
  // Send what is queued and a FIN. Closing a socket with unread input
  // resets it, and the reset can overtake the answer (a 413 to a client
  // still sending), so what else arrives is read and dropped for a little
  // while first; the socket closes when the session goes.
  lowest.socket().shutdown(boost::asio::ip::tcp::socket::shutdown_send,
                           ignored);
  lowest.expires_after(kLinger);
  drained_ = 0;
  drain();
}

template <typename Stream>
void HttpSession<Stream>::drain() {
  buffer_.clear();
  auto space = buffer_.prepare(buffer_.max_size());
  beast::get_lowest_layer(stream_).async_read_some(
      space, [self = this->shared_from_this()](beast::error_code ec, size_t n) {
        self->drained_ += n;
        if (ec || self->drained_ > kMaxDrain) {
          beast::get_lowest_layer(self->stream_).expires_never();
          self->finished();
          return;
        }
        self->drain();
      });
}

template <typename Stream>
void HttpSession<Stream>::finished() {
  if (on_close_) {
    auto done = std::move(on_close_);
    on_close_ = nullptr;
    done();
  }
}

template class HttpSession<PlainStream>;
template class HttpSession<TlsStream>;

}  // namespace tarnway::web
