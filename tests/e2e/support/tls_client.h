// A TLS client for end-to-end tests of the TLS telnet listener: connects,
// does the handshake (any certificate is accepted: tests make their own),
// then works like TcpClient: send lines, read until an expected text, with a
// deadline (see reading_client.h). Owned by one thread.
//
//   TlsClient c(server_tls_port);
//   c.ReadUntil("leave the server:");
#ifndef TARNWAY_E2E_SUPPORT_TLS_CLIENT_H_
#define TARNWAY_E2E_SUPPORT_TLS_CLIENT_H_

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "e2e/support/reading_client.h"

namespace tarnway::e2e {

class TlsClient : public ReadingClient {
 public:
  // Connects to 127.0.0.1:port and does the handshake; throws
  // std::runtime_error when either fails.
  explicit TlsClient(uint16_t port);
  ~TlsClient();
  TlsClient(const TlsClient&) = delete;
  TlsClient& operator=(const TlsClient&) = delete;

  // The negotiated protocol, e.g. "TLSv1.3".
  std::string Version() const;

  // Sends the line and a line feed; false when the connection is gone.
  bool SendLine(std::string_view line);

  struct Impl;

 private:
  bool readMore(std::chrono::steady_clock::time_point until) override;

  std::unique_ptr<Impl> impl_;
};

}  // namespace tarnway::e2e

#endif  // TARNWAY_E2E_SUPPORT_TLS_CLIENT_H_
