// A small TCP client for end-to-end tests, playing the part of a user at a
// terminal: connect, send lines, and read until an expected text has come,
// with a deadline so a test never hangs on a silent server. Everything
// received is kept; each read consumes up to the end of what it waited for.
// The telnet offers (IAC WILL/DO ...) a server makes first thing are set
// aside, as a terminal would not show them: Offers() has them.
// Owned by one thread.
//
//   TcpClient c(port);
//   c.ReadUntil("Select an option:");
//   c.SendLine("1");
#ifndef TARNWAY_E2E_SUPPORT_TCP_CLIENT_H_
#define TARNWAY_E2E_SUPPORT_TCP_CLIENT_H_

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarnway::e2e {

// A free loopback port, held for this process: bound to port 0 with
// SO_REUSEADDR and kept open (not listening) until the process exits, so a
// server started with it can listen there and nothing else takes it first.
// Throws std::system_error when no socket can be made.
uint16_t FreePort();

class TcpClient {
 public:
  using Deadline = std::chrono::milliseconds;
  static constexpr Deadline kDefaultDeadline = std::chrono::seconds(10);

  // Connects to host:port; throws std::system_error on failure.
  explicit TcpClient(uint16_t port, const std::string& host = "127.0.0.1");
  ~TcpClient();
  TcpClient(const TcpClient&) = delete;
  TcpClient& operator=(const TcpClient&) = delete;

  // Sends the line and a line feed; false when the connection is gone.
  bool SendLine(std::string_view line);
  // Sends the bytes as they are.
  bool SendRaw(std::string_view bytes);

  // Waits until `text` has been received after what earlier reads consumed;
  // returns everything up to and including it and consumes that. Empty when
  // the deadline passes or the server closes first (what came stays
  // pending).
  std::optional<std::string> ReadUntil(std::string_view text,
                                       Deadline deadline = kDefaultDeadline);
  // Waits until the server closes the connection; returns and consumes
  // everything pending. Empty when the deadline passes first.
  std::optional<std::string> ReadUntilClosed(
      Deadline deadline = kDefaultDeadline);

  // The negotiations the stream started with.
  const std::string& Offers() const { return offers_; }
  // What has been received and not consumed.
  const std::string& Pending() const { return pending_; }
  // Whether the server has closed the connection (seen by a read).
  bool PeerClosed() const { return peer_closed_; }
  // Closes this end at once.
  void Close();

 private:
  // Reads what is there, waiting at most until `until`; false on time-out
  // or end of stream.
  bool readSome(std::chrono::steady_clock::time_point until);

  // Moves whole negotiations at the stream's start to offers_.
  void takeOffers();

  int fd_ = -1;
  std::string pending_;
  std::string offers_;
  bool at_start_ = true;  // no other byte has come yet
  bool peer_closed_ = false;
};

// The text with every CR LF turned into a line feed: the server ends lines
// with CR LF, tests are easier to read with "\n".
std::string Unix(std::string_view text);

}  // namespace tarnway::e2e

#endif  // TARNWAY_E2E_SUPPORT_TCP_CLIENT_H_
