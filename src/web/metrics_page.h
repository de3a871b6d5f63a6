// The metrics page: GET /metrics answers the server's figures in the
// Prometheus text format (stats/metrics.h), to client addresses in the
// networks of Web.Metrics only; any other address gets 403. Built once at
// start-up; Answer is thread-safe and never waits on anything slow.
//
//   MetricsPage metrics(config::Web.Metrics);   // logs blocks that do not read
//   router.Handle("/metrics", metrics.Handle());
#ifndef TARNWAY_WEB_METRICS_PAGE_H_
#define TARNWAY_WEB_METRICS_PAGE_H_

#include <string_view>

#include "admin/networks.h"
#include "web/http.h"
#include "web/router.h"

namespace tarnway::web {

inline constexpr std::string_view kMetricsContentType =
    "text/plain; version=0.0.4; charset=utf-8";

class MetricsPage {
 public:
  // Reads the allowed networks; each block that does not read is logged as
  // a warning and left out.
  explicit MetricsPage(std::string_view allowed);

  // 200 with the figures for an allowed client, 403 for any other.
  Response Answer(const Request& req, const RequestContext& ctx) const;
  // Answer as a Router handler. The page must outlive the router's use.
  Handler Handle() const;

  const admin::Networks& Allowed() const { return allowed_; }

 private:
  admin::Networks allowed_;
};

}  // namespace tarnway::web

#endif  // TARNWAY_WEB_METRICS_PAGE_H_
