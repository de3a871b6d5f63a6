// ReadingClient: what the end-to-end test clients (TCP, TLS, WebSocket)
// share: the text received and not yet consumed, and the waits on it, each
// with a deadline so a test never hangs on a silent server. A client
// implements readMore, which adds what came to pending_ and sets
// peer_closed_ at the end of the stream. Owned by one thread.
#ifndef TARNWAY_E2E_SUPPORT_READING_CLIENT_H_
#define TARNWAY_E2E_SUPPORT_READING_CLIENT_H_

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace tarnway::e2e {

class ReadingClient {
 public:
  using Deadline = std::chrono::milliseconds;
  static constexpr Deadline kDefaultDeadline = std::chrono::seconds(10);

  virtual ~ReadingClient() = default;

  // Waits until `text` has been received after what earlier reads consumed;
  // returns everything up to and including it and consumes that. Empty when
  // the deadline passes or the server closes first (what came stays
  // pending).
  std::optional<std::string> ReadUntil(std::string_view text,
                                       Deadline deadline = kDefaultDeadline) {
    const auto until = std::chrono::steady_clock::now() + deadline;
    for (;;) {
      size_t at = pending_.find(text);
      if (at != std::string::npos) {
        std::string got = pending_.substr(0, at + text.size());
        pending_.erase(0, at + text.size());
        return got;
      }
      if (!readMore(until)) return std::nullopt;
    }
  }

  // Waits until the server closes the connection; returns and consumes
  // everything pending. Empty when the deadline passes first.
  std::optional<std::string> ReadUntilClosed(
      Deadline deadline = kDefaultDeadline) {
    const auto until = std::chrono::steady_clock::now() + deadline;
    while (!peer_closed_) {
      if (!readMore(until) && !peer_closed_) return std::nullopt;
    }
    return std::exchange(pending_, std::string());
  }

  // What has been received and not consumed.
  const std::string& Pending() const { return pending_; }
  // Whether the server has closed the connection (seen by a read).
  bool PeerClosed() const { return peer_closed_; }

 protected:
  // Waits at most until `until` for more to come; false on time-out or at
  // the end of the stream.
  virtual bool readMore(std::chrono::steady_clock::time_point until) = 0;

  std::string pending_;
  bool peer_closed_ = false;
};

}  // namespace tarnway::e2e

#endif  // TARNWAY_E2E_SUPPORT_READING_CLIENT_H_
