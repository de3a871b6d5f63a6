// The WebSocket options of a game connection, apart from the stream under
// it, so any stream (a test's in-memory one included) reads and writes
// frames exactly as a player's does. Header only; call on the socket's
// thread before its handshake.
#ifndef TARNWAY_WEB_WS_SOCKET_OPTIONS_H_
#define TARNWAY_WEB_WS_SOCKET_OPTIONS_H_

#include <boost/beast/websocket/stream.hpp>
#include <chrono>
#include <cstddef>

namespace tarnway::web {

// The largest message a client may send; a line is at most 512 bytes, so
// this leaves room for JSON escapes and several lines at once. A larger one
// ends the connection.
inline constexpr size_t kMaxWsMessage = 64 * 1024;

// How long the opening and the closing handshake may take.
inline constexpr auto kWsHandshakeTimeout = std::chrono::seconds(5);

// Message limit, handshake time-outs (no idle time-out or pings: the
// connection above has the idle time-out of every player), and whole text
// frames out.
template <typename Next>
void SetGameSocketOptions(boost::beast::websocket::stream<Next>& ws) {
  namespace websocket = boost::beast::websocket;
  websocket::stream_base::timeout t{};
  t.handshake_timeout = kWsHandshakeTimeout;
  t.idle_timeout = websocket::stream_base::none();
  t.keep_alive_pings = false;
  ws.set_option(t);
  ws.read_message_max(kMaxWsMessage);
  ws.text(true);
  ws.auto_fragment(false);
}

}  // namespace tarnway::web

#endif  // TARNWAY_WEB_WS_SOCKET_OPTIONS_H_
