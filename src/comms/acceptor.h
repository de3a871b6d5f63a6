// Acceptor: one listening socket of the server, the same for telnet, TLS
// and the web. Open binds and listens by the one rule below; accepting then
// runs on the acceptor's loop until Stop, each new socket already on the I/O
// loop Pick chose for it and handed to OnAccept on the acceptor's thread.
// Accepting that fails for want of resources (out of descriptors) pauses,
// growing to a second, rather than spin on the log while it lasts.
//
// Where it listens (ResolveTCP, ListenTCP): an empty host means every local
// address, IPv6 and IPv4 alike, on one socket (IPv4 only on a machine
// without IPv6); an IPv6 address in or without square brackets ("::1",
// "[::1]") listens on it, and "::" on every address of both kinds; an IPv4
// address on it alone; a name that resolves to both kinds of address
// listens on its IPv4 one. Port "0" picks a free port.
//
// Open and the destructor belong to the owner's thread while the loop is
// not running, or to the loop's thread; Stop is thread-safe.
//
//   Acceptor a(loop, pick, [](tcp::socket s) { ... });
//   if (auto err = a.Open("", "4001")) log(err->why);
#ifndef TARNWAY_COMMS_ACCEPTOR_H_
#define TARNWAY_COMMS_ACCEPTOR_H_

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace tarnway::comms {

// The I/O context that serves the next connection (round robin over the
// I/O threads). Called on the acceptor's thread.
using PickContext = std::function<boost::asio::io_context&()>;

// Why Open failed: the address did not resolve, or could not be listened on
// (in use, not local); why names the operation and the address.
struct ListenError {
  bool resolving = false;
  std::string why;
};

class Acceptor {
 public:
  using OnAccept = std::function<void(boost::asio::ip::tcp::socket)>;

  Acceptor(boost::asio::io_context& context, PickContext pick,
           OnAccept on_accept);
  ~Acceptor();
  Acceptor(const Acceptor&) = delete;
  Acceptor& operator=(const Acceptor&) = delete;

  // Resolves host and port by the rule above, listens and starts accepting.
  // The failure, logged by the caller, when it cannot. Once.
  std::optional<ListenError> Open(const std::string& host,
                                  const std::string& port);
  // The bound address and port, once open; kept from Open, so they read
  // the same from any thread after it, Stop or not.
  boost::asio::ip::tcp::endpoint Bound() const { return bound_; }
  // "127.0.0.1:4080" or "[::1]:4080" (a mapped IPv4 address as IPv4), once
  // open.
  const std::string& Address() const { return address_; }
  uint16_t Port() const { return Bound().port(); }
  // Stops accepting soon. Thread-safe.
  void Stop();

 private:
  void accept();

  boost::asio::io_context& context_;
  PickContext pick_;
  OnAccept on_accept_;
  boost::asio::ip::tcp::acceptor acceptor_;
  boost::asio::steady_timer backoff_;
  int failures_ = 0;  // acceptor's thread only
  // Set by Open, then never changed.
  boost::asio::ip::tcp::endpoint bound_;
  std::string address_;
};

}  // namespace tarnway::comms

#endif  // TARNWAY_COMMS_ACCEPTOR_H_
