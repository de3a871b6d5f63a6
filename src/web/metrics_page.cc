/*
 * Answers metrics requests from addresses inside a configured set of networks and refuses the
 * others. The set is parsed once, in the constructor, and each request is checked against it
 * before any figures are gathered.
 */
#include "web/metrics_page.h"

#include <string>
#include <vector>

#include "log/log.h"
#include "stats/metrics.h"

namespace tarnway::web {

MetricsPage::MetricsPage(std::string_view allowed) {
  std::vector<std::string> bad;
  allowed_ = admin::ParseNetworks(allowed, &bad);
  for (const std::string& word : bad) {
    log::Warn("Setting WEB.METRICS has invalid network {}, left out", word);
  }
}

Response MetricsPage::Answer(const Request& req,
                             const RequestContext& ctx) const {
  if (!allowed_.Contains(ctx.remote_ip)) {
    return ErrorResponse(req, http::status::forbidden);
  }
  Response res{http::status::ok, req.version()};
  res.set(http::field::content_type,
          boost::beast::string_view(kMetricsContentType.data(),
                                    kMetricsContentType.size()));
  res.set(http::field::cache_control, "no-store");
  res.body() = stats::MetricsText();
  res.keep_alive(req.keep_alive());
  // Takes Content-Length from the body, so the body must be set first. A HEAD request gets the
  // full body here too; Router::Route clears it afterwards.
  res.prepare_payload();
  return res;
}

Handler MetricsPage::Handle() const {
  return [this](const Request& req, const RequestContext& ctx) {
    return Answer(req, ctx);
  };
}

}  // namespace tarnway::web
