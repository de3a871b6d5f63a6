/*
 * Wraps the POSIX calls for TCP sockets, from turning an address text into a listening descriptor
 * to tuning, draining and resetting a connection. ResolveTCP turns the text into an Address, which
 * ListenTCP binds and hands back as an owning Fd; an error text comes back through the same
 * variant. Texts for display pass through unmap first, so an IPv4 peer of a dual-stack listener
 * reads as plain IPv4. The functions that take a bare int only borrow the descriptor: closing it
 * stays with its owner.
 */
#include "comms/socket.h"

#include <arpa/inet.h>
#include <fmt/format.h>
#include <linux/sockios.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tarnway::comms {

Fd& Fd::operator=(Fd&& o) noexcept {
  // Without this test a self-move would close the descriptor it is meant to keep.
  if (this != &o) {
    Close();
    fd_ = std::exchange(o.fd_, -1);
  }
  return *this;
}

Fd::~Fd() { Close(); }

std::optional<std::string> Fd::Close() {
  if (fd_ < 0) return std::nullopt;
  // fd_ is cleared before the close, so a later Close or the destructor cannot close a number the
  // kernel has since given to another file.
  int fd = std::exchange(fd_, -1);
  // The descriptor is gone even when close reports an error: never retry.
  if (::close(fd) != 0) return ErrnoText(errno);
  return std::nullopt;
}

std::string ErrnoText(int err) {
  char buf[256];
  // GNU strerror_r returns the text, which may or may not be in buf.
  return strerror_r(err, buf, sizeof buf);
}

std::string JoinHostPort(const std::string& host, const std::string& port) {
  if (host.find(':') != std::string::npos) return "[" + host + "]:" + port;
  return host + ":" + port;
}

namespace {

// A mapped IPv4 address (::ffff:a.b.c.d) as the plain IPv4 address.
Address unmap(const Address& a) {
  if (a.storage.ss_family != AF_INET6) return a;
  auto* in6 = reinterpret_cast<const sockaddr_in6*>(&a.storage);
  if (!IN6_IS_ADDR_V4MAPPED(&in6->sin6_addr)) return a;
  Address out;
  auto* in4 = reinterpret_cast<sockaddr_in*>(&out.storage);
  in4->sin_family = AF_INET;
  in4->sin_port = in6->sin6_port;
  // The last four of the sixteen bytes are the IPv4 address, already in network order like the
  // port, so neither is swapped.
  std::memcpy(&in4->sin_addr, &in6->sin6_addr.s6_addr[12], 4);
  out.len = sizeof(sockaddr_in);
  return out;
}

uint16_t portOf(const Address& a) {
  if (a.storage.ss_family == AF_INET)
    return ntohs(reinterpret_cast<const sockaddr_in*>(&a.storage)->sin_port);
  if (a.storage.ss_family == AF_INET6)
    return ntohs(reinterpret_cast<const sockaddr_in6*>(&a.storage)->sin6_port);
  // An empty Address has neither family, so AddressString shows it as ":0".
  return 0;
}

// Splits "host:port" or "[host]:port" at the last colon.
bool splitHostPort(const std::string& address, std::string* host,
                   std::string* port) {
  // The last colon, because an IPv6 host holds colons itself: "[::1]:80" gives "::1" and "80", and
  // ":80" gives an empty host.
  size_t colon = address.rfind(':');
  if (colon == std::string::npos) return false;
  *host = address.substr(0, colon);
  *port = address.substr(colon + 1);
  if (!host->empty() && host->front() == '[') {
    if (host->back() != ']') return false;
    *host = host->substr(1, host->size() - 2);
  }
  return true;
}

}  // namespace

std::string IPString(const Address& a) {
  Address u = unmap(a);
  char buf[INET6_ADDRSTRLEN] = "";
  if (u.storage.ss_family == AF_INET) {
    inet_ntop(AF_INET,
              &reinterpret_cast<const sockaddr_in*>(&u.storage)->sin_addr, buf,
              sizeof buf);
  } else if (u.storage.ss_family == AF_INET6) {
    inet_ntop(AF_INET6,
              &reinterpret_cast<const sockaddr_in6*>(&u.storage)->sin6_addr,
              buf, sizeof buf);
  }
  return buf;
}

std::string AddressString(const Address& a) {
  Address u = unmap(a);
  return JoinHostPort(IPString(u), std::to_string(portOf(u)));
}

std::variant<Address, std::string> ResolveTCP(const std::string& address) {
  std::string host;
  std::string port;
  if (!splitHostPort(address, &host, &port))
    return fmt::format("address {}: missing port in address", address);
  // push_back, not = "0": GCC 12 warns falsely (-Wrestrict) on that
  // assignment once inlined here.
  if (port.empty()) port.push_back('0');
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE;
  if (host.empty()) hints.ai_family = AF_INET6;  // dual-stack "every address"
  addrinfo* res = nullptr;
  int rc = getaddrinfo(host.empty() ? nullptr : host.c_str(), port.c_str(),
                       &hints, &res);
  // The IPv6 wildcard serves IPv4 too, since ListenTCP turns IPV6_V6ONLY off.
  if (rc != 0 && host.empty()) {  // no IPv6 here: every IPv4 address then
    hints.ai_family = AF_INET;
    rc = getaddrinfo(nullptr, port.c_str(), &hints, &res);
  }
  if (rc != 0) {
    // EAI_SYSTEM only says that the cause is in errno; other codes have their own text.
    std::string why = rc == EAI_SYSTEM ? ErrnoText(errno) : gai_strerror(rc);
    return fmt::format("lookup {}: {}", address, why);
  }
  // Prefer an IPv4 address when a name has both.
  const addrinfo* pick = res;
  for (const addrinfo* p = res; p; p = p->ai_next) {
    if (p->ai_family == AF_INET) {
      pick = p;
      break;
    }
  }
  Address a;
  // Copied before freeaddrinfo, which frees the memory ai_addr points to.
  std::memcpy(&a.storage, pick->ai_addr, pick->ai_addrlen);
  a.len = pick->ai_addrlen;
  freeaddrinfo(res);
  return a;
}

std::variant<Fd, std::string> ListenTCP(const Address& a) {
  std::string where = AddressString(a);
  Fd fd(::socket(a.storage.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!fd.Valid()) return fmt::format("socket {}: {}", where, ErrnoText(errno));
  int on = 1;
  // Lets a restarted server bind while old connections on the port are still in TIME_WAIT; it has
  // to be set before bind.
  setsockopt(fd.Get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  if (a.storage.ss_family == AF_INET6) {
    int off = 0;  // also accept IPv4 on an IPv6 wildcard address
    setsockopt(fd.Get(), IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof off);
  }
  if (::bind(fd.Get(), a.Sockaddr(), a.len) != 0)
    return fmt::format("bind {}: {}", where, ErrnoText(errno));
  if (::listen(fd.Get(), SOMAXCONN) != 0)
    return fmt::format("listen {}: {}", where, ErrnoText(errno));
  return fd;
}

Address LocalAddress(int fd) {
  Address a;
  // The call reads len as the room available and overwrites it with the real length. On failure a
  // fresh Address is returned, so that len is 0 and not this capacity.
  a.len = sizeof a.storage;
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&a.storage), &a.len) != 0)
    return Address{};
  return a;
}

Address RemoteAddress(int fd) {
  Address a;
  a.len = sizeof a.storage;
  if (getpeername(fd, reinterpret_cast<sockaddr*>(&a.storage), &a.len) != 0)
    return Address{};
  return a;
}

bool SendQueueDone(int fd) {
  int unsent = 0;
  // SIOCOUTQ counts sent but unacknowledged bytes as well as unsent ones. A failed query counts as
  // done, so a caller that polls does not wait on it.
  if (ioctl(fd, SIOCOUTQ, &unsent) != 0 || unsent == 0) return true;
  // A reset connection keeps its count of what was never acknowledged.
  tcp_info info{};
  socklen_t len = sizeof info;
  if (getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &len) != 0) return true;
  return info.tcpi_state == TCP_CLOSE;
}

void AbortSocket(int fd) {
  // Linger on with zero seconds: the owner's later close drops unsent data and sends a reset.
  linger off{1, 0};
  setsockopt(fd, SOL_SOCKET, SO_LINGER, &off, sizeof off);
  ::shutdown(fd, SHUT_RDWR);
}

void ApplyClientOptions(int fd, bool no_delay) {
  int on = 1;
  int delay = no_delay ? 1 : 0;
  // Linux doubles the sizes asked for and applies its own minimum, so the real buffers are larger
  // than these numbers.
  int sndbuf = 1920;
  int rcvbuf = 512;
  setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &delay, sizeof delay);
  setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &sndbuf, sizeof sndbuf);
  setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &rcvbuf, sizeof rcvbuf);
}

}  // namespace tarnway::comms
