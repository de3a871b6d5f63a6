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

#include "e2e/support/reading_client.h"

namespace tarnway::e2e {

// A free loopback port, held for this process: bound to port 0 with
// SO_REUSEADDR and kept open (not listening) until the process exits, so a
// server started with it can listen there and nothing else takes it first.
// Throws std::system_error when no socket can be made.
uint16_t FreePort();

class TcpClient : public ReadingClient {
 public:
  // Connects to host:port, from the local address `source` when one is
  // given (another loopback address); throws std::system_error on failure.
  explicit TcpClient(uint16_t port, const std::string& host = "127.0.0.1",
                     const std::string& source = "");
  ~TcpClient();
  TcpClient(const TcpClient&) = delete;
  TcpClient& operator=(const TcpClient&) = delete;

  // Sends the line and a line feed; false when the connection is gone.
  bool SendLine(std::string_view line);
  // Sends the bytes as they are.
  bool SendRaw(std::string_view bytes);

  // The negotiations the stream started with.
  const std::string& Offers() const { return offers_; }
  // Closes this end at once.
  void Close();

 private:
  // Reads what is there, waiting at most until `until`.
  bool readMore(std::chrono::steady_clock::time_point until) override;

  // Moves whole negotiations at the stream's start to offers_.
  void takeOffers();

  int fd_ = -1;
  std::string offers_;
  bool at_start_ = true;  // no other byte has come yet
};

// The text with every CR LF turned into a line feed: the server ends lines
// with CR LF, tests are easier to read with "\n".
std::string Unix(std::string_view text);

}  // namespace tarnway::e2e

#endif  // TARNWAY_E2E_SUPPORT_TCP_CLIENT_H_
