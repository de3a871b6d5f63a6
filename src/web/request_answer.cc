// The answers of an HTTP connection (see web/request_answer.h).
#include "web/request_answer.h"

#include <boost/asio/error.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/websocket/rfc6455.hpp>

#include "web/request_path.h"

namespace tarnway::web {
namespace {

namespace beast = boost::beast;

// HttpSession's buffer holds header_bytes plus body_bytes, and a request that outgrows it fails
// with buffer_overflow, so that counts as too large as well.
bool tooLarge(const beast::error_code& ec) {
  return ec == http::error::header_limit || ec == http::error::body_limit ||
         ec == http::error::buffer_overflow;
}

}  // namespace

// Call this before the first read into the parser; HttpSession does so for each new request.
void LimitParser(RequestParser& parser, const HttpLimits& limits) {
  parser.header_limit(static_cast<uint32_t>(limits.header_bytes));
  parser.body_limit(limits.body_bytes);
}

std::optional<Response> ReadFailureAnswer(const beast::error_code& ec) {
  // These mean the client closed, fell silent or was cut off, so nobody is waiting for an answer.
  if (ec == http::error::end_of_stream || ec == beast::error::timeout ||
      ec == boost::asio::error::eof ||
      ec == boost::asio::error::connection_reset ||
      ec == boost::asio::error::operation_aborted) {
    return std::nullopt;
  }
  // Nothing more on this connection can be read reliably.
  return ErrorResponse(tooLarge(ec) ? http::status::payload_too_large
                                    : http::status::bad_request);
}

RequestAnswer AnswerRequest(const Request& req, const Router& router,
                            const RequestContext& ctx, bool can_upgrade,
                            bool last) {
  RequestAnswer answer;
  if (can_upgrade && TargetPath(View(req.target())) == kWebSocketPath) {
    if (beast::websocket::is_upgrade(req)) {
      answer.upgrade = true;
      return answer;
    }
    // A 426 answer has to name the protocol to switch to, hence the Upgrade header.
    answer.response = ErrorResponse(req, http::status::upgrade_required);
    answer.response.set(http::field::upgrade, "websocket");
  } else {
    answer.response = router.Route(req, ctx);
  }
  // HttpSession closes after an answer without keep-alive; with max_requests at 100, that is the
  // hundredth. An upgrade has returned already, so it is allowed even as the last request.
  if (last) answer.response.keep_alive(false);
  return answer;
}

}  // namespace tarnway::web
