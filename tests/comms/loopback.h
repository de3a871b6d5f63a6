// Helpers for the tests that run real loopback sockets in-process: a listener
// on a free port with its own options, a plain TCP test client, fake front
// ends, and waiting for a log line.
#ifndef TARNWAY_TESTS_COMMS_LOOPBACK_H_
#define TARNWAY_TESTS_COMMS_LOOPBACK_H_

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

#include "comms/server.h"
#include "comms/session.h"
#include "has/writer.h"
#include "testing/log_capture.h"
#include "testing/poll.h"

namespace tarnway::comms::testing {

using namespace std::chrono_literals;

// A front end that greets, echoes every line, closes on "quit" and throws on
// "panic".
class EchoSession : public Session {
 public:
  explicit EchoSession(std::shared_ptr<has::Writer> out)
      : out_(std::move(out)) {}
  std::optional<has::Error> Parse(std::string_view line) override {
    if (closed_) return closedError();
    if (!greeted_) {
      greeted_ = true;
      out_->Write("hello\n");
      return std::nullopt;
    }
    if (line == "quit") {
      Close();
      return closedError();
    }
    if (line == "panic") throwSomething();
    out_->Write("echo:" + std::string(line) + "|\n");
    return std::nullopt;
  }
  void Close() override { closed_ = true; }

 private:
  static has::Error closedError() {
    return has::Error(has::ErrorKind::kClosed, "frontend closed");
  }
  [[gnu::noinline]] static void throwSomething() {
    throw std::runtime_error("the session broke");
  }

  std::shared_ptr<has::Writer> out_;
  bool greeted_ = false;
  bool closed_ = false;
};

inline void InstallEcho() {
  SetFrontendFactory(
      [](log::Conn, std::shared_ptr<has::Writer> out, has::Runner&) {
        return std::make_unique<EchoSession>(std::move(out));
      });
}

// Waits (up to 10 s) until some log message contains text.
inline bool WaitForLog(const tarnway::testing::LogCapture& cap,
                       const std::string& text) {
  return tarnway::testing::PollUntil([&] { return cap.Contains(text); });
}

inline int CountLog(const tarnway::testing::LogCapture& cap,
                    const std::string& text) {
  int n = 0;
  for (const auto& m : cap.Messages())
    if (m.find(text) != std::string::npos) ++n;
  return n;
}

// Waits (up to 10 s) until n messages contain text.
inline bool WaitForCount(const tarnway::testing::LogCapture& cap,
                         const std::string& text, int n) {
  return tarnway::testing::PollUntil(
             [&] { return CountLog(cap, text) >= n; }) &&
         CountLog(cap, text) == n;
}

// A server on 127.0.0.1 with a free port, serving from its own I/O threads
// (two unless the options say).
class TestServer {
 public:
  explicit TestServer(Options opts) : server_(withThreads(std::move(opts))) {
    if (!server_.Open("127.0.0.1", "0"))
      throw std::runtime_error("no listener");
    server_.Start();
  }
  uint16_t Port() const { return server_.Port(); }
  Server& server() { return server_; }

 private:
  static Options withThreads(Options opts) {
    if (opts.io_threads == 0) opts.io_threads = 2;
    return opts;
  }
  Server server_;
};

// A blocking TCP client with a read time-out, so a broken test fails instead
// of hanging.
class TestClient {
 public:
  // from: the local IPv4 address to connect from (any loopback address).
  explicit TestClient(uint16_t port, int rcvbuf = 0,
                      const char* from = nullptr) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (rcvbuf > 0)
      setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &rcvbuf, sizeof rcvbuf);
    if (from != nullptr) {
      sockaddr_in local{};
      local.sin_family = AF_INET;
      inet_pton(AF_INET, from, &local.sin_addr);
      if (::bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0)
        throw std::runtime_error("bind failed");
    }
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
      throw std::runtime_error("connect failed");
  }
  ~TestClient() { Close(); }
  TestClient(const TestClient&) = delete;
  TestClient& operator=(const TestClient&) = delete;

  void Send(std::string_view s) {
    while (!s.empty()) {
      ssize_t n = ::send(fd_, s.data(), s.size(), MSG_NOSIGNAL);
      if (n <= 0) return;
      s.remove_prefix(static_cast<size_t>(n));
    }
  }
  // Reads until the text has arrived (true) or nothing comes for 10 s / the
  // stream ends (false). Everything read stays in Received().
  bool ReadUntil(std::string_view text) {
    while (received_.find(text) == std::string::npos) {
      if (!readSome()) return false;
    }
    return true;
  }
  // Takes in what has come already, without waiting for more.
  void ReadReady() {
    while (readSome(0)) {
    }
  }
  // Reads until the server ends the stream; all that was received.
  const std::string& ReadAll() {
    while (readSome()) {
    }
    return received_;
  }
  const std::string& Received() const { return received_; }
  void Clear() { received_.clear(); }
  // Closes with a reset instead of an orderly end of stream.
  void Reset() {
    linger lg{1, 0};
    setsockopt(fd_, SOL_SOCKET, SO_LINGER, &lg, sizeof lg);
    Close();
  }
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  bool eof() const { return eof_; }

 private:
  bool readSome(int timeout_ms = 10000) {
    if (fd_ < 0 || eof_) return false;
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, timeout_ms) <= 0) return false;
    char buf[4096];
    ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
    if (n <= 0) {
      eof_ = true;
      return false;
    }
    received_.append(buf, static_cast<size_t>(n));
    return true;
  }

  int fd_ = -1;
  bool eof_ = false;
  std::string received_;
};

// Output of the connection's farewell, as it arrives (folded: CR LF).
inline constexpr std::string_view kGoodbye =
    "\x1b[33m\r\nBye bye...\r\n\r\n\x1b[0m";
inline constexpr std::string_view kBusy =
    "\x1b[31m\r\nServer too busy. Please come back in a short while.\r\n";
inline constexpr std::string_view kIdle =
    "\x1b[31m\r\nIdle connection terminated by server.\r\n";
inline constexpr std::string_view kTooMuch =
    "\x1b[31m\r\nYou type too much.\r\n\x1b[35m>";

}  // namespace tarnway::comms::testing

#endif  // TARNWAY_TESTS_COMMS_LOOPBACK_H_
