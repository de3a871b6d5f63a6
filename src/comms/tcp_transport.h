// TcpTransport: a Transport over a plain TCP socket (see transport.h), with
// the socket settings of client connections. Owned by its connection; used
// on the socket's I/O thread only.
#ifndef TARNWAY_COMMS_TCP_TRANSPORT_H_
#define TARNWAY_COMMS_TCP_TRANSPORT_H_

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <string>

#include "comms/stream_transport.h"

namespace tarnway::comms {

// Closes the socket without ever blocking the I/O thread: a client socket
// lingers on close, which would wait for a peer that does not take what is
// unsent, so such a socket is reset instead. Does nothing when it is closed.
// For transports over other streams; TcpTransport itself waits for the peer.
void CloseWithoutWaiting(boost::asio::ip::tcp::socket& socket);

class TcpTransport : public StreamTransport<boost::asio::ip::tcp::socket> {
 public:
  // Takes the accepted socket and applies ApplyClientOptions (no_delay is
  // Server.NoDelay). A socket of another kind (a socket pair in tests) works
  // too; Remote is then empty.
  TcpTransport(boost::asio::ip::tcp::socket socket, bool no_delay);

  void Abort() override;
  // Ends the sending side at once (the peer sees end of stream after all that
  // was sent), then keeps the socket until the peer has taken what is unsent
  // or the 10-second linger time passes, checking without blocking; a close
  // after Abort is immediate.
  void AsyncClose(CloseHandler done) override;
  int HandOverHandle() override { return stream_.native_handle(); }
  bool CrossesReboot() const override { return true; }
  void CancelRead() override;

 private:
  void lingerThenClose(std::chrono::steady_clock::time_point until,
                       CloseHandler done);
  std::optional<std::string> closeNow();

  boost::asio::steady_timer linger_;
  bool aborted_ = false;
};

}  // namespace tarnway::comms

#endif  // TARNWAY_COMMS_TCP_TRANSPORT_H_
