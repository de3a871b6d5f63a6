// Router: picks the answer to one HTTP request. Paths registered with Handle
// (for example "/metrics") go to their handler with the client's address;
// everything else is a static file of the web root. Only GET and HEAD are
// served; other methods get 405. Set up with Handle before the first Route;
// Route is const and thread-safe after that.
//
//   Router router(StaticFiles("web"));
//   router.Handle("/metrics", [](const Request& req, const RequestContext& c) {
//     return MetricsPage(req, c.remote_ip);
//   });
#ifndef TARNWAY_WEB_ROUTER_H_
#define TARNWAY_WEB_ROUTER_H_

#include <functional>
#include <map>
#include <string>

#include "web/http.h"
#include "web/static_files.h"

namespace tarnway::web {

// What a handler knows about where a request came from.
struct RequestContext {
  std::string remote_ip;  // "127.0.0.1" or "::1", without the port
  uint16_t remote_port = 0;
  bool secure = false;  // arrived over TLS
};

// Answers one GET or HEAD request. Called on the connection's I/O thread:
// it must not wait on anything slow. The router drops the body of the answer
// to a HEAD request itself.
using Handler =
    std::function<Response(const Request& req, const RequestContext& ctx)>;

class Router {
 public:
  explicit Router(StaticFiles files);

  // Sends requests whose path (before any "?") is exactly path to handler,
  // replacing an earlier one for the same path. Set-up only.
  void Handle(std::string path, Handler handler);

  // The answer: 405 (with Allow) for a method other than GET and HEAD, the
  // registered handler's answer, or the static file's. An exception leaving
  // a handler becomes 500 and a log line. Thread-safe.
  Response Route(const Request& req, const RequestContext& ctx) const;

  const StaticFiles& Files() const { return files_; }

 private:
  StaticFiles files_;
  std::map<std::string, Handler, std::less<>> handlers_;
};

}  // namespace tarnway::web

#endif  // TARNWAY_WEB_ROUTER_H_
