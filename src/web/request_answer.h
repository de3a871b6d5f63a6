// What an HTTP connection does with each request it reads, apart from the
// socket: the parser's limits, the answer to a read that failed, and the
// answer (or the WebSocket upgrade) for a request that parsed. HttpSession
// calls these; tests and the fuzz target call them on bytes directly. Pure
// apart from the router's file reads, and thread-safe.
//
//   http::request_parser<http::string_body> parser;
//   LimitParser(parser, limits);
//   ... read into parser ...
//   RequestAnswer a = AnswerRequest(parser.release(), router, ctx,
//                                   can_upgrade, last);
#ifndef TARNWAY_WEB_REQUEST_ANSWER_H_
#define TARNWAY_WEB_REQUEST_ANSWER_H_

#include <boost/beast/core/error.hpp>
#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>

#include "web/http.h"
#include "web/request_rate.h"
#include "web/router.h"

namespace tarnway::web {

struct HttpLimits {
  size_t header_bytes = 8 * 1024;  // request line and headers
  size_t body_bytes = 4 * 1024;    // GET and HEAD need none at all
  // The whole of one request must arrive within this, and an answer must be
  // taken within it; a kept-alive connection may wait this long between
  // requests.
  std::chrono::nanoseconds timeout = std::chrono::seconds(20);
  int max_requests = 100;  // per connection, then it closes
  // The per-address request rate, shared by the listener's sessions; none:
  // no limit.
  std::shared_ptr<RequestRate> rate = nullptr;
};

// The path that upgrades to a WebSocket game connection.
inline constexpr std::string_view kWebSocketPath = "/ws";

using RequestParser = http::request_parser<http::string_body>;

// Holds a fresh parser to the header and body limits.
void LimitParser(RequestParser& parser, const HttpLimits& limits);

// The answer to a read of a request that failed: none when the client has
// gone, gone quiet or stopped mid-way (the connection just closes), 413 for a
// request over the limits, 400 for anything else. Each closes the
// connection after it.
std::optional<Response> ReadFailureAnswer(const boost::beast::error_code& ec);

struct RequestAnswer {
  // Hand the stream and the request to the upgrade handler, unanswered.
  bool upgrade = false;
  Response response;  // what to send when not upgrading
};

// The answer to a request that parsed. The WebSocket path upgrades when the
// request asks to and can_upgrade; without the upgrade headers it is 426,
// and without can_upgrade it is the router's like any path. `last` (the
// connection's last request) closes the connection after the answer.
RequestAnswer AnswerRequest(const Request& req, const Router& router,
                            const RequestContext& ctx, bool can_upgrade,
                            bool last);

}  // namespace tarnway::web

#endif  // TARNWAY_WEB_REQUEST_ANSWER_H_
