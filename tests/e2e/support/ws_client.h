// A WebSocket game client for end-to-end tests, over plain TCP (ws://) or
// TLS (wss://): handshakes at /ws, sends typed lines as {"t":"line"} frames
// and reads until an expected text has come, with a deadline. The text of
// text and prompt frames is kept in order as one stream, so the same waits
// as for a telnet client work; every frame is kept too, for tests of the
// framing itself. Owned by one thread.
//
//   WsClient c(server.WebPort());
//   c.ReadUntil("leave the server:");
//   c.SendLine("");
#ifndef TARNWAY_E2E_SUPPORT_WS_CLIENT_H_
#define TARNWAY_E2E_SUPPORT_WS_CLIENT_H_

#include <chrono>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/support/reading_client.h"

namespace tarnway::e2e {

class WsClient : public ReadingClient {
 public:
  // Connects to 127.0.0.1:port and does the WebSocket handshake at path,
  // over TLS when tls is set (any certificate is accepted); throws
  // std::runtime_error when either fails.
  explicit WsClient(uint16_t port, bool tls = false,
                    std::string_view path = "/ws");
  ~WsClient();
  WsClient(const WsClient&) = delete;
  WsClient& operator=(const WsClient&) = delete;

  // Sends {"t":"line","d":line}; false when the connection is gone.
  bool SendLine(std::string_view line);
  // Sends one text frame with this payload as it is.
  bool SendFrame(std::string_view payload);

  // Waits until a frame of type t (and, when given, data d) has come; true
  // when it did. Frames() holds it then.
  bool WaitFrame(std::string_view t, std::optional<nlohmann::json> d,
                 Deadline deadline = kDefaultDeadline);

  // Every frame received, parsed (a frame that is not JSON is a string).
  const std::vector<nlohmann::json>& Frames() const { return frames_; }

  struct Impl;

 private:
  // Runs until one more frame came or the time is up; the text of text and
  // prompt frames is what ReadUntil waits on.
  bool readMore(std::chrono::steady_clock::time_point until) override;

  std::unique_ptr<Impl> impl_;
  std::vector<nlohmann::json> frames_;
};

}  // namespace tarnway::e2e

#endif  // TARNWAY_E2E_SUPPORT_WS_CLIENT_H_
