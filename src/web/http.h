// The HTTP message types of the web package and the small helpers every
// handler uses to answer. Header only; the helpers are pure.
#ifndef TARNWAY_WEB_HTTP_H_
#define TARNWAY_WEB_HTTP_H_

#include <boost/beast/http.hpp>
#include <string>
#include <string_view>

namespace tarnway::web {

namespace http = boost::beast::http;

// Requests carry no body worth having (the parser limits it), and every
// answer is small enough to build in memory.
using Request = http::request<http::string_body>;
using Response = http::response<http::string_body>;

// Beast of this Boost has its own string_view; this turns one into ours.
inline std::string_view View(boost::beast::string_view s) {
  return {s.data(), s.size()};
}

// A plain-text answer with the status's reason as its body ("404 Not
// Found"), for the request's HTTP version and keep-alive choice. To a HEAD
// request it has the same headers and no body: a body there would be read
// as the start of the next answer on the connection.
Response ErrorResponse(const Request& req, http::status status);

// The same for a request that could not even be parsed: HTTP/1.1, and the
// connection is closed after it.
Response ErrorResponse(http::status status);

}  // namespace tarnway::web

#endif  // TARNWAY_WEB_HTTP_H_
