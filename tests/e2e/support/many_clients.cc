/*
 * Opens many loopback sockets and drives them all from the calling thread. Sends go straight to
 * the socket, while Pump does all the reading and appends to each connection's buffer. AwaitAll
 * and Loop pump repeatedly and search those buffers, so a text keeps counting until the buffer is
 * cleared. Once Pump has seen a connection's end of stream, that connection is no longer polled or
 * written to, but its buffer stays.
 */
#include "e2e/support/many_clients.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <stdexcept>

namespace tarnway::e2e {

ManyClients::ManyClients(uint16_t port, int n) {
  conns_.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error("socket failed");
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The socket is still blocking here, so connect finishes or fails before the next one starts.
    // Non-blocking mode comes after it, for Pump's read loop.
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
      ::close(fd);
      throw std::runtime_error("connect failed at connection " +
                               std::to_string(i));
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    conns_.push_back({fd, {}, false});
  }
}

ManyClients::~ManyClients() {
  for (Conn& c : conns_) {
    if (c.fd >= 0) ::close(c.fd);
  }
}

void ManyClients::SendLine(int i, std::string_view line) {
  Conn& c = conns_[static_cast<size_t>(i)];
  if (c.closed) return;
  std::string bytes(line);
  bytes += '\n';
  std::string_view rest(bytes);
  // Lines are short and the socket buffers large: a full buffer means the
  // server stopped reading, which the test will see as missing answers.
  while (!rest.empty()) {
    // MSG_NOSIGNAL turns a write to a gone peer into an error return; a SIGPIPE would by default
    // end the test process.
    ssize_t n = ::send(c.fd, rest.data(), rest.size(), MSG_NOSIGNAL);
    if (n <= 0) return;
    rest.remove_prefix(static_cast<size_t>(n));
  }
}

void ManyClients::SendLineAll(std::string_view line) {
  for (int i = 0; i < Size(); ++i) SendLine(i, line);
}

void ManyClients::Pump(std::chrono::milliseconds timeout) {
  std::vector<pollfd> fds;
  // Closed connections are left out of fds, so the indexes differ: with connection 0 closed,
  // fds[0] belongs to connection 1, and which[0] is 1.
  std::vector<size_t> which;
  for (size_t i = 0; i < conns_.size(); ++i) {
    if (conns_[i].closed) continue;
    fds.push_back({conns_[i].fd, POLLIN, 0});
    which.push_back(i);
  }
  if (fds.empty()) return;
  if (::poll(fds.data(), fds.size(), static_cast<int>(timeout.count())) <= 0)
    return;
  char buf[4096];
  for (size_t k = 0; k < fds.size(); ++k) {
    // Errors and hang-ups count too, not just POLLIN, so that recv gets to see the end of the
    // stream.
    if (fds[k].revents == 0) continue;
    Conn& c = conns_[which[k]];
    for (;;) {
      ssize_t n = ::recv(c.fd, buf, sizeof buf, 0);
      if (n > 0) {
        c.received.append(buf, static_cast<size_t>(n));
        continue;
      }
      // Zero is the peer's orderly close. A negative return, such as EAGAIN once the socket is
      // drained, only ends this round.
      if (n == 0) c.closed = true;
      break;
    }
  }
}

int ManyClients::AwaitAll(std::string_view text,
                          std::chrono::milliseconds timeout) {
  auto until = std::chrono::steady_clock::now() + timeout;
  auto count = [&] {
    int have = 0;
    for (const Conn& c : conns_) {
      if (c.received.find(text) != std::string::npos) ++have;
    }
    return have;
  };
  // A closed connection still counts if its buffer holds the text.
  int have = count();
  while (have < Size() && std::chrono::steady_clock::now() < until) {
    Pump(std::chrono::milliseconds(50));
    have = count();
  }
  return have;
}

std::vector<int> ManyClients::Loop(std::string_view line,
                                   std::string_view answer,
                                   std::chrono::milliseconds duration) {
  std::vector<int> answers(conns_.size(), 0);
  for (int i = 0; i < Size(); ++i) {
    Clear(i);
    SendLine(i, line);
  }
  auto until = std::chrono::steady_clock::now() + duration;
  while (std::chrono::steady_clock::now() < until) {
    Pump(std::chrono::milliseconds(20));
    for (int i = 0; i < Size(); ++i) {
      if (conns_[static_cast<size_t>(i)].received.find(answer) ==
          std::string::npos) {
        continue;
      }
      ++answers[static_cast<size_t>(i)];
      // Clearing comes before the next send; otherwise the old answer would be found and counted
      // again.
      Clear(i);
      SendLine(i, line);
    }
  }
  return answers;
}

int ThreadsOf(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line)) {
    // The prefix is 8 characters long and stoi skips the blanks after it.
    if (line.rfind("Threads:", 0) == 0) return std::stoi(line.substr(8));
  }
  return -1;
}

int64_t RaiseOwnFileLimit() {
  rlimit lim{};
  if (getrlimit(RLIMIT_NOFILE, &lim) != 0) return -1;
  lim.rlim_cur = lim.rlim_max;
  // The limit is read back, so the result is the one in force even if raising it failed.
  setrlimit(RLIMIT_NOFILE, &lim);
  getrlimit(RLIMIT_NOFILE, &lim);
  return static_cast<int64_t>(lim.rlim_cur);
}

}  // namespace tarnway::e2e
