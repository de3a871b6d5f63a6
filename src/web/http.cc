// The answers shared by every handler (see web/http.h).
#include "web/http.h"

#include <fmt/format.h>

namespace tarnway::web {
namespace {

Response errorBody(unsigned version, bool keep_alive, http::status status) {
  Response res(status, version);
  res.set(http::field::content_type, "text/plain; charset=utf-8");
  res.set(http::field::cache_control, "no-store");
  res.set("X-Content-Type-Options", "nosniff");
  res.body() = fmt::format("{} {}\n", static_cast<unsigned>(status),
                           View(http::obsolete_reason(status)));
  res.keep_alive(keep_alive);
  // This sets Content-Length from the body, so it must come after the body is filled.
  res.prepare_payload();
  return res;
}

}  // namespace

Response ErrorResponse(const Request& req, http::status status) {
  Response res = errorBody(req.version(), req.keep_alive(), status);
  // The body is cleared only after the payload was prepared, so a HEAD answer keeps the length GET
  // would give: 14 for "404 Not Found\n".
  if (req.method() == http::verb::head) res.body().clear();
  return res;
}

Response ErrorResponse(http::status status) {
  // 11 is Beast's number for HTTP/1.1.
  return errorBody(11, false, status);
}

}  // namespace tarnway::web
