/*
 * Puts blocking IPv4 sockets behind the waits of ReadingClient: its reads search pending_ and call
 * readMore for another chunk until the deadline. While the stream has held nothing but
 * negotiations, readMore has takeOffers move them from pending_ to offers_ before the text is
 * searched. Failures to set up a connection throw; a connection lost later shows as false from the
 * sends and reads.
 */
#include "e2e/support/tcp_client.h"

#include <arpa/inet.h>
#include <errno.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <system_error>
#include <utility>

namespace tarnway::e2e {
namespace {

[[noreturn]] void fail(const char* what) {
  throw std::system_error(errno, std::generic_category(), what);
}

sockaddr_in loopback(uint16_t port, const std::string& host) {
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  // inet_pton returns 0 for text that is no dotted IPv4 address and leaves errno alone, so a name
  // such as "localhost" ends here as EINVAL.
  if (inet_pton(AF_INET, host.c_str(), &addr.sin_addr) != 1) {
    errno = EINVAL;
    fail("inet_pton");
  }
  return addr;
}

}  // namespace

uint16_t FreePort() {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) fail("socket");
  // The socket stays bound, never listening, until this process ends: no
  // other test's FreePort and no outgoing connection is handed the port
  // meanwhile, and SO_REUSEADDR on both sides lets the server listen on it.
  int on = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in addr = loopback(0, "127.0.0.1");
  socklen_t len = sizeof addr;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    int err = errno;
    ::close(fd);
    errno = err;
    fail("bind");
  }
  return ntohs(addr.sin_port);
}

TcpClient::TcpClient(uint16_t port, const std::string& host,
                     const std::string& source) {
  fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd_ < 0) fail("socket");
  sockaddr_in addr = loopback(port, host);
  sockaddr_in from = source.empty() ? sockaddr_in{} : loopback(0, source);
  if ((!source.empty() &&
       ::bind(fd_, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0) ||
      ::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    // A constructor that throws gets no destructor call, so the socket is closed here; close may
    // change errno, which fail reads.
    int err = errno;
    ::close(fd_);
    fd_ = -1;
    errno = err;
    fail("connect");
  }
}

TcpClient::~TcpClient() { Close(); }

void TcpClient::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool TcpClient::SendLine(std::string_view line) {
  std::string bytes(line);
  bytes.push_back('\n');
  return SendRaw(bytes);
}

bool TcpClient::SendRaw(std::string_view bytes) {
  while (!bytes.empty()) {
    if (fd_ < 0) return false;
    // One send may take just part of the bytes. MSG_NOSIGNAL makes a closed peer an error instead
    // of a SIGPIPE that would end the test.
    ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

bool TcpClient::readMore(std::chrono::steady_clock::time_point until) {
  if (fd_ < 0 || peer_closed_) return false;
  for (;;) {
    // Recomputed each round so that interrupted calls don't stretch the deadline; with 0 ms left,
    // poll still finds what has already arrived.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        until - std::chrono::steady_clock::now());
    if (left.count() < 0) return false;
    pollfd p{fd_, POLLIN, 0};
    int ready = ::poll(&p, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    char chunk[4096];
    ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {  // end of stream, or reset
      peer_closed_ = true;
      return false;
    }
    pending_.append(chunk, static_cast<size_t>(n));
    if (at_start_) takeOffers();
    return true;
  }
}

// Walks three bytes at a time and leaves a cut negotiation for the next read: of FF FB 01 FF FD
// the first three move to offers_, and FF FD waits in pending_ with at_start_ still true.
void TcpClient::takeOffers() {
  size_t i = 0;
  for (; i < pending_.size(); i += 3) {
    const auto b = static_cast<unsigned char>(pending_[i]);
    if (b != 0xff) {
      at_start_ = false;
      break;
    }
    if (pending_.size() - i < 3) break;  // the rest of it comes later
    const auto verb = static_cast<unsigned char>(pending_[i + 1]);
    if (verb < 0xfb || verb > 0xfe) {  // not WILL, WONT, DO or DONT
      at_start_ = false;
      break;
    }
  }
  offers_.append(pending_, 0, i);
  pending_.erase(0, i);
}

std::string Unix(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // Drops a CR just before a line feed and keeps any other: "a\r\r\nb" becomes "a\r\nb".
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out.push_back(text[i]);
  }
  return out;
}

}  // namespace tarnway::e2e
