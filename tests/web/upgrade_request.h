// The request a browser sends to open a WebSocket on `target`, with the
// key of the protocol's own example, for tests that play a client. Pure.
#ifndef TARNWAY_TESTS_WEB_UPGRADE_REQUEST_H_
#define TARNWAY_TESTS_WEB_UPGRADE_REQUEST_H_

#include <string>
#include <utility>

#include "web/http.h"

namespace tarnway::web {

inline Request UpgradeRequest(std::string target) {
  Request req(http::verb::get, std::move(target), 11);
  req.set(http::field::host, "x");
  req.set(http::field::connection, "Upgrade");
  req.set(http::field::upgrade, "websocket");
  req.set(http::field::sec_websocket_key, "dGhlIHNhbXBsZSBub25jZQ==");
  req.set(http::field::sec_websocket_version, "13");
  return req;
}

}  // namespace tarnway::web

#endif  // TARNWAY_TESTS_WEB_UPGRADE_REQUEST_H_
