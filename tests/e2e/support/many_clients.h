// ManyClients: hundreds or thousands of plain loopback connections to a
// server, driven from the test's one thread with poll(2), for the tests of
// the network edge under load (fixed thread count, bounded soak). Each
// connection keeps what it received since it was last cleared. Also the
// thread count of a process and the test's own file limit. Owned by one
// test's thread.
#ifndef TARNWAY_E2E_SUPPORT_MANY_CLIENTS_H_
#define TARNWAY_E2E_SUPPORT_MANY_CLIENTS_H_

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarnway::e2e {

class ManyClients {
 public:
  // Opens n connections to 127.0.0.1:port; throws std::runtime_error when
  // one cannot be made.
  ManyClients(uint16_t port, int n);
  ~ManyClients();
  ManyClients(const ManyClients&) = delete;
  ManyClients& operator=(const ManyClients&) = delete;

  int Size() const { return static_cast<int>(conns_.size()); }
  // Reads until every open connection has received text since its last
  // Clear (or the time passes); returns how many have.
  int AwaitAll(std::string_view text, std::chrono::milliseconds timeout);
  // Sends the line (a line feed is added) on connection i / on every one.
  void SendLine(int i, std::string_view line);
  void SendLineAll(std::string_view line);
  // Reads what is there (up to the time) into each connection's buffer.
  void Pump(std::chrono::milliseconds timeout);
  void Clear(int i) { conns_[i].received.clear(); }
  const std::string& Received(int i) const { return conns_[i].received; }
  bool Closed(int i) const { return conns_[i].closed; }

  // A closed loop for the time given: each connection sends line, waits for
  // answer, clears, and again. Returns the answers each connection got.
  std::vector<int> Loop(std::string_view line, std::string_view answer,
                        std::chrono::milliseconds duration);

 private:
  struct Conn {
    int fd = -1;
    std::string received;
    bool closed = false;
  };
  std::vector<Conn> conns_;
};

// The number of threads of a running process (the Threads line of
// /proc/<pid>/status); -1 when it cannot be read.
int ThreadsOf(pid_t pid);

// Raises this process's soft file limit to its hard limit; returns it.
int64_t RaiseOwnFileLimit();

}  // namespace tarnway::e2e

#endif  // TARNWAY_E2E_SUPPORT_MANY_CLIENTS_H_
