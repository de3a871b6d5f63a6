// The listener: binds the configured address, accepts connections one after
// another, turns away addresses over their quota and hands every other
// connection to a client served on a thread of its own. Listen is the last
// step of start-up and returns only when it cannot listen. A Listener object
// is run by one thread; Stop may be called from any thread.
#ifndef TARNWAY_COMMS_LISTENER_H_
#define TARNWAY_COMMS_LISTENER_H_

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "comms/options.h"
#include "comms/socket.h"

namespace tarnway::comms {

// Listens on host and port (Server.Host, Server.Port) with the options of the
// configuration and serves connections for ever. Returns only when the
// address cannot be resolved or listened on; the reason is logged.
void Listen(const std::string& host, const std::string& port);

class Listener {
 public:
  explicit Listener(Options opts);
  // Stops accepting and waits until every connection it started has ended.
  ~Listener();
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;

  // Builds the address (an IPv6 host goes in square brackets), resolves it
  // and listens; logs "Accepting connections on: ..." with the bound address.
  // Logs the reason and returns false when it cannot.
  bool Open(const std::string& host, const std::string& port);
  // The bound address ("127.0.0.1:4001") and port, once open.
  std::string Address() const;
  uint16_t Port() const;

  // Accepts connections until Stop; each is served on its own thread.
  void Run();
  // Makes Run return soon. Thread-safe.
  void Stop();
  // Waits until every connection started so far has ended. Thread-safe.
  void WaitConnections();

 private:
  struct Live;  // count of connections being served
  struct Refused {
    Fd fd;
    std::chrono::steady_clock::time_point since;
  };

  void serve(Fd fd);
  void refuse(Fd fd);
  // Closes refused sockets whose text has gone out, or that waited too long.
  void reapRefused(bool all);
  int pollTimeoutMs() const;
  void pause(std::chrono::milliseconds d);

  std::shared_ptr<const Options> opts_;
  Fd listen_fd_;
  Fd wake_fd_;  // eventfd: Stop wakes the accept loop
  std::shared_ptr<Live> live_;
  std::deque<Refused> refused_;  // listener's thread only
  uint64_t seq_ = 0;             // listener's thread only
  std::mutex mu_;
  bool stopping_ = false;  // guarded by mu_
};

}  // namespace tarnway::comms

#endif  // TARNWAY_COMMS_LISTENER_H_
