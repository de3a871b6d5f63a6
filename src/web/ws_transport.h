// WsTransport: a game connection's Transport over a WebSocket whose opening
// handshake is done (see comms/transport.h for the contract). Reading turns
// each frame into the bytes of the lines typed (LinesFromFrame, each with a
// line feed), so the connection above splits and cleans them like telnet
// input; a resume token the client presents before typing anything becomes
// the resume line of has/resume_line.h. Writing takes what WsPresentation
// encoded, one JSON message per buffer, and sends each buffer as one text
// frame.
//
// Next is the stream under the WebSocket: PlainStream or TlsStream. Owned by
// its connection; used on the stream's I/O thread only.
#ifndef TARNWAY_WEB_WS_TRANSPORT_H_
#define TARNWAY_WEB_WS_TRANSPORT_H_

#include <boost/beast/websocket.hpp>
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "comms/transport.h"
#include "web/http_session.h"
#include "web/ws_socket_options.h"

namespace tarnway::web {

template <typename Next>
class WsTransport : public comms::Transport {
 public:
  // The largest frame a client may send (see web/ws_socket_options.h).
  static constexpr size_t kMaxFrame = kMaxWsMessage;

  using Socket = boost::beast::websocket::stream<Next>;

  // Takes the accepted WebSocket; remote is "address:port".
  WsTransport(Socket&& ws, std::string remote);
  ~WsTransport() override;

  std::string_view Kind() const override {
    return std::is_same_v<Next, TlsStream> ? "WebSocket+TLS" : "WebSocket";
  }
  bool TakesResumeTokens() const override { return true; }
  boost::asio::any_io_executor Executor() override;
  void AsyncRead(boost::asio::mutable_buffer buf, IoHandler done) override;
  void AsyncWrite(std::span<const boost::asio::const_buffer> bufs,
                  IoHandler done) override;
  void Abort() override;
  // Sends a close frame and waits (at most 5 seconds) for the client's.
  void AsyncClose(CloseHandler done) override;

 private:
  // Hands out what is decoded and waiting; false when nothing is.
  bool deliver(boost::asio::mutable_buffer buf, IoHandler& done);
  void writeNext();

  Socket ws_;
  boost::beast::flat_buffer frame_;  // the frame being read
  std::string in_;                   // decoded line bytes not yet read
  bool typed_ = false;               // a frame has given a line
  // The messages of the AsyncWrite under way (the caller keeps them valid
  // until it completes) and the next one to send.
  std::vector<boost::asio::const_buffer> out_;
  size_t out_next_ = 0;
  size_t out_bytes_ = 0;  // bytes the pending AsyncWrite took
  IoHandler write_done_;
  bool corked_ = false;  // the delivery being sent holds several frames
  bool aborted_ = false;
};

// Sets the WebSocket options of a game connection (SetGameSocketOptions)
// and turns off the lowest layer's own time-out.
template <typename Next>
void ConfigureGameSocket(boost::beast::websocket::stream<Next>& ws);

extern template class WsTransport<PlainStream>;
extern template class WsTransport<TlsStream>;

}  // namespace tarnway::web

#endif  // TARNWAY_WEB_WS_TRANSPORT_H_
