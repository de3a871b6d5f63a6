// TlsTransport: a game connection's Transport over a TLS stream whose
// handshake is done (see comms/transport.h), for the TLS telnet listener.
// The bytes inside are what a plain TCP connection carries, so the telnet
// layer above works unchanged. Owned by its connection; used on the
// stream's I/O thread only.
#ifndef TARNWAY_WEB_TLS_TRANSPORT_H_
#define TARNWAY_WEB_TLS_TRANSPORT_H_

#include <string>

#include "comms/stream_transport.h"
#include "web/http_session.h"

namespace tarnway::web {

class TlsTransport : public comms::StreamTransport<TlsStream> {
 public:
  TlsTransport(TlsStream&& stream, std::string remote);

  std::string_view Kind() const override { return "telnet+TLS"; }
  void Abort() override;
  // Sends TLS close_notify and waits (at most 5 seconds) for the client's,
  // then closes the socket.
  void AsyncClose(CloseHandler done) override;

 private:
  bool aborted_ = false;
};

}  // namespace tarnway::web

#endif  // TARNWAY_WEB_TLS_TRANSPORT_H_
