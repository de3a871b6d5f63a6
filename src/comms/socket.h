// Small helpers over POSIX TCP sockets: an owning descriptor, address texts,
// resolving and listening, and the socket settings of client connections.
// Failures come back as texts that name the operation and the address, so a
// logged error can hide the remote address. Thread-safe (no shared state).
#ifndef TARNWAY_COMMS_SOCKET_H_
#define TARNWAY_COMMS_SOCKET_H_

#include <sys/socket.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace tarnway::comms {

// Owns a file descriptor; closes it when dropped. Move-only.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  Fd(Fd&& o) noexcept : fd_(std::exchange(o.fd_, -1)) {}
  Fd& operator=(Fd&& o) noexcept;
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd();

  int Get() const { return fd_; }
  bool Valid() const { return fd_ >= 0; }
  // Gives the descriptor up without closing it.
  int Release() { return std::exchange(fd_, -1); }
  // Closes now; the error text when close fails.
  std::optional<std::string> Close();

 private:
  int fd_ = -1;
};

// The text of an errno value.
std::string ErrnoText(int err);

// host + ":" + port, with the host in square brackets when it holds a colon.
std::string JoinHostPort(const std::string& host, const std::string& port);

// A socket address and its length.
struct Address {
  sockaddr_storage storage{};
  socklen_t len = 0;
  const sockaddr* Sockaddr() const {
    return reinterpret_cast<const sockaddr*>(&storage);
  }
};

// "1.2.3.4:5678" or "[::1]:5678"; an IPv4 address mapped into IPv6 is shown
// as IPv4.
std::string AddressString(const Address& a);
// The IP address alone, without port or brackets, mapped IPv4 shown as IPv4.
std::string IPString(const Address& a);

// Resolves an address built by JoinHostPort as a TCP address; an empty host
// means every local address. The error text on failure.
std::variant<Address, std::string> ResolveTCP(const std::string& address);

// A listening socket bound to a; the error text on failure.
std::variant<Fd, std::string> ListenTCP(const Address& a);

// The local / remote address of a socket (empty Address on failure).
Address LocalAddress(int fd);
Address RemoteAddress(int fd);

// True when nothing sent on the socket waits for the peer any more: all of
// it was acknowledged, or the connection is gone (reset, closed).
bool SendQueueDone(int fd);

// Gives up on the peer: linger zero, so the close resets instead of waiting
// for a peer that does not read, and both sides shut down, which ends the
// socket's outstanding operations.
void AbortSocket(int fd);

// Keep-alive on, no-delay as given (Server.NoDelay), send buffer 1920
// bytes, receive buffer 512 bytes. Failures are ignored: these are tuning
// only. No linger: a lingering close(2) blocks its thread until the peer has
// taken what is unsent, and a socket may be closed by others than its
// transport's own close (a WebSocket's time-out, a destructor); a transport
// that wants its last bytes taken waits for that itself (SendQueueDone).
void ApplyClientOptions(int fd, bool no_delay);

}  // namespace tarnway::comms

#endif  // TARNWAY_COMMS_SOCKET_H_
