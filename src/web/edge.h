// The listeners beyond plain telnet, as the configuration asks for them:
// the browser client over HTTP (Web.Port) and HTTPS (Web.TLSPort), and the
// game over TLS (Server.TLSPort). Every connection they take is a game
// connection of the comms::Server like a telnet one: the same quota,
// player slots, idle and write deadlines, cleaning, front end and closing
// sequence, on the same I/O threads. A listener that cannot start, or a
// certificate that cannot be read, is a log line; the others run. The
// listeners belong to the server: its Stop stops them, and they go with it.
//
// On the start-up thread, after the Server is open and before it starts:
//
//   auto routes = web::NewRoutes();
//   routes->Handle("/metrics", ...);
//   web::OpenEdge(server, routes, telnet_presentation);
//   server.Run();
#ifndef TARNWAY_WEB_EDGE_H_
#define TARNWAY_WEB_EDGE_H_

#include <memory>

#include "comms/server.h"
#include "web/router.h"

namespace tarnway::web {

// The HTTP routes with the static files of Web.Root answering every path
// not given a handler of its own.
std::shared_ptr<Router> NewRoutes();

// Opens the listeners the configuration turns on. routes answer HTTP
// requests (add handlers before); telnet makes the presentation of a TLS
// telnet connection.
void OpenEdge(comms::Server& server, std::shared_ptr<const Router> routes,
              comms::PresentationFactory telnet);

}  // namespace tarnway::web

#endif  // TARNWAY_WEB_EDGE_H_
