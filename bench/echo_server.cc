// A bare line echo server over epoll: the reference the load tool measures
// the game server against in the same run. It answers every line it reads
// with the line and the prompt end ("\x1b[35m>"), so the load tool's client
// reads its answers exactly as it reads the game's. One epoll loop per
// thread, connections handed out round-robin by the accepting thread, as in
// the game server; nothing else: no parsing, no locks, no world.
//
//   echo_server --port=4811 [--threads=N]
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "sync/cores.h"

namespace {

constexpr std::string_view kPromptEnd = "\x1b[35m>";

struct Conn {
  std::string in;
  std::string out;
};

// One event loop: reads, echoes whole lines, writes what the socket takes.
void serve(int ep) {
  std::unordered_map<int, Conn> conns;
  epoll_event events[256];
  char buf[16384];
  for (;;) {
    int n = epoll_wait(ep, events, 256, -1);
    for (int i = 0; i < n; ++i) {
      int fd = events[i].data.fd;
      Conn& c = conns[fd];
      bool closed = false;
      if (events[i].events & (EPOLLIN | EPOLLHUP | EPOLLERR)) {
        for (;;) {
          ssize_t r = ::recv(fd, buf, sizeof buf, 0);
          if (r > 0) {
            c.in.append(buf, static_cast<size_t>(r));
            continue;
          }
          if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
          if (r < 0 && errno == EINTR) continue;
          closed = true;
          break;
        }
        size_t start = 0;
        for (size_t lf = c.in.find('\n'); lf != std::string::npos;
             lf = c.in.find('\n', start)) {
          c.out.append(c.in, start, lf - start);
          c.out += "\r\n";
          c.out += kPromptEnd;
          start = lf + 1;
        }
        c.in.erase(0, start);
      }
      while (!closed && !c.out.empty()) {
        ssize_t w = ::send(fd, c.out.data(), c.out.size(), MSG_NOSIGNAL);
        if (w > 0) {
          c.out.erase(0, static_cast<size_t>(w));
        } else if (w < 0 && errno == EINTR) {
          continue;
        } else if (w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
          break;
        } else {
          closed = true;
        }
      }
      if (closed) {
        ::close(fd);
        conns.erase(fd);
        continue;
      }
      epoll_event ev{};
      ev.events = EPOLLIN | (c.out.empty() ? 0u : EPOLLOUT);
      ev.data.fd = fd;
      epoll_ctl(ep, EPOLL_CTL_MOD, fd, &ev);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  int port = 4811;
  // One per core it may run on, as the game server's I/O threads.
  int threads = tarnway::sync::UsableCores();
  for (int i = 1; i < argc; ++i) {
    std::string_view a(argv[i]);
    if (a.starts_with("--port=")) port = std::atoi(argv[i] + 7);
    if (a.starts_with("--threads=")) threads = std::atoi(argv[i] + 10);
  }
  if (threads < 1) threads = 1;
  rlimit lim{};
  getrlimit(RLIMIT_NOFILE, &lim);
  lim.rlim_cur = lim.rlim_max;
  setrlimit(RLIMIT_NOFILE, &lim);

  int lfd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int on = 1;
  setsockopt(lfd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(lfd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      ::listen(lfd, SOMAXCONN) != 0) {
    std::fprintf(stderr, "echo_server: cannot listen on %d: %s\n", port,
                 std::strerror(errno));
    return 1;
  }
  std::vector<int> loops;
  std::vector<std::thread> workers;
  for (int i = 0; i < threads; ++i) {
    loops.push_back(epoll_create1(EPOLL_CLOEXEC));
    workers.emplace_back(serve, loops.back());
  }
  std::fprintf(stderr, "echo_server: Accepting connections on port %d\n", port);
  for (size_t next = 0;; ++next) {
    int fd = ::accept4(lfd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) {
      if (errno == EMFILE || errno == ENFILE) usleep(10000);
      continue;
    }
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.fd = fd;
    epoll_ctl(loops[next % loops.size()], EPOLL_CTL_ADD, fd, &ev);
  }
}
