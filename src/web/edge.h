// Edge: the listeners beyond plain telnet, as the configuration asks for
// them: the browser client over HTTP (Web.Port) and HTTPS (Web.TLSPort),
// and the game over TLS (Server.TLSPort). Every connection they take is a
// game connection of the comms::Server like a telnet one: the same quota,
// player slots, idle and write deadlines, cleaning, front end and closing
// sequence, on the same I/O threads. A listener that cannot start, or a
// certificate that cannot be read, is a log line; the others run.
//
// Made and opened on the start-up thread after the Server is open and
// before it starts. Its sessions and listeners run on the Server's I/O
// threads, so it must not be destroyed while those run.
//
//   auto* edge = new web::Edge(server);
//   edge->Routes().Handle("/metrics", ...);
//   edge->Open();
//   server.Run();
//   edge->Stop();
#ifndef TARNWAY_WEB_EDGE_H_
#define TARNWAY_WEB_EDGE_H_

#include <memory>

#include "comms/server.h"
#include "web/router.h"
#include "web/tls_listener.h"
#include "web/web_listener.h"

namespace tarnway::web {

class Edge {
 public:
  // TLS telnet connections get the server's telnet presentation.
  explicit Edge(comms::Server& server);
  ~Edge();
  Edge(const Edge&) = delete;
  Edge& operator=(const Edge&) = delete;

  // The HTTP routes: add handlers here before Open. The static files of
  // Web.Root answer every other path.
  Router& Routes() { return router_; }

  // Opens the listeners the configuration turns on.
  void Open();
  // Stops accepting on every listener; connections already served go on.
  // Thread-safe.
  void Stop();

 private:
  void upgradePlain(PlainStream&& s, Request&& req, const RequestContext& c);
  void upgradeTls(TlsStream&& s, Request&& req, const RequestContext& c);
  WebListener* openWeb(const std::string& port,
                       std::shared_ptr<boost::asio::ssl::context> tls);

  comms::Server& server_;
  Router router_;
  std::unique_ptr<WebListener> http_;
  std::unique_ptr<WebListener> https_;
  std::unique_ptr<TlsListener> tls_telnet_;
};

}  // namespace tarnway::web

#endif  // TARNWAY_WEB_EDGE_H_
