// Router (see web/router.h).
#include "web/router.h"

#include <exception>
#include <utility>

#include "log/log.h"
#include "web/request_path.h"

namespace tarnway::web {

Router::Router(StaticFiles files) : files_(std::move(files)) {}

void Router::Handle(std::string path, Handler handler) {
  handlers_[std::move(path)] = std::move(handler);
}

Response Router::Route(const Request& req, const RequestContext& ctx) const {
  if (req.method() != http::verb::get && req.method() != http::verb::head) {
    Response res = ErrorResponse(req, http::status::method_not_allowed);
    res.set(http::field::allow, "GET, HEAD");
    return res;
  }
  auto it = handlers_.find(TargetPath(View(req.target())));
  if (it == handlers_.end()) return files_.Serve(req);

  Response res;
  try {
    res = it->second(req, ctx);
  } catch (const std::exception& e) {
    log::Printf("HTTP handler for {} failed: {}", it->first, e.what());
    return ErrorResponse(req, http::status::internal_server_error);
  }
  if (req.method() == http::verb::head && !res.body().empty()) {
    // Keep the Content-Length the GET answer would have. An answer already
    // made for HEAD (ErrorResponse's) has it, and no body to measure.
    res.prepare_payload();
    res.body().clear();
  }
  return res;
}

}  // namespace tarnway::web
