// Acceptor: binds one address and accepts connections for ever, handing
// each new socket, already on the I/O context that Pick chose for it, to a
// callback on the acceptor's own thread. Shared by the web and TLS
// listeners. Open and the destructor belong to the owner's thread (the
// io_context must not run then, or must be the owner's); Stop is
// thread-safe.
#ifndef TARNWAY_WEB_ACCEPTOR_H_
#define TARNWAY_WEB_ACCEPTOR_H_

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tarnway::web {

// The I/O context that serves the next connection (round robin over the
// I/O threads). Called on the acceptor's thread.
using PickContext = std::function<boost::asio::io_context&()>;

class Acceptor {
 public:
  using OnAccept = std::function<void(boost::asio::ip::tcp::socket)>;

  Acceptor(boost::asio::io_context& context, PickContext pick,
           OnAccept on_accept);
  ~Acceptor();
  Acceptor(const Acceptor&) = delete;
  Acceptor& operator=(const Acceptor&) = delete;

  // Resolves host:port (an IPv6 host may be in brackets; port "0" picks a
  // free one), binds, listens and starts accepting. Logs "<what> cannot
  // ..." with the reason and returns false when it cannot.
  bool Open(const std::string& host, const std::string& port,
            std::string_view what);
  // The bound address and port, once open.
  boost::asio::ip::tcp::endpoint Bound() const;
  // "127.0.0.1:4080" or "[::1]:4080", once open.
  std::string Address() const;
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
};

}  // namespace tarnway::web

#endif  // TARNWAY_WEB_ACCEPTOR_H_
