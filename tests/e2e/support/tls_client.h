// A TLS client for end-to-end tests of the TLS telnet listener: connects,
// does the handshake (any certificate is accepted: tests make their own),
// then works like TcpClient: send lines, read until an expected text, with a
// deadline. Owned by one thread.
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

namespace tarnway::e2e {

class TlsClient {
 public:
  using Deadline = std::chrono::milliseconds;
  static constexpr Deadline kDefaultDeadline = std::chrono::seconds(10);

  // Connects to 127.0.0.1:port and does the handshake; throws
  // std::runtime_error when either fails.
  explicit TlsClient(uint16_t port);
  ~TlsClient();
  TlsClient(const TlsClient&) = delete;
  TlsClient& operator=(const TlsClient&) = delete;

  // The negotiated protocol, e.g. "TLSv1.3".
  std::string Version() const;

  bool SendLine(std::string_view line);
  std::optional<std::string> ReadUntil(std::string_view text,
                                       Deadline deadline = kDefaultDeadline);
  std::optional<std::string> ReadUntilClosed(
      Deadline deadline = kDefaultDeadline);
  const std::string& Pending() const { return pending_; }

  struct Impl;

 private:
  bool readSome(std::chrono::steady_clock::time_point until);

  std::unique_ptr<Impl> impl_;
  std::string pending_;
  bool closed_ = false;
};

}  // namespace tarnway::e2e

#endif  // TARNWAY_E2E_SUPPORT_TLS_CLIENT_H_
