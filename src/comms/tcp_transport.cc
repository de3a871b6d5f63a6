#include "comms/tcp_transport.h"

#include <sys/socket.h>

#include <utility>

#include "comms/socket.h"

namespace tarnway::comms {
namespace {

constexpr auto kLinger = std::chrono::seconds(10);
constexpr auto kLingerPoll = std::chrono::milliseconds(20);

std::string remoteOf(boost::asio::ip::tcp::socket& s) {
  Address a = RemoteAddress(s.native_handle());
  if (a.len == 0) return "";
  return AddressString(a);
}

}  // namespace

void CloseWithoutWaiting(boost::asio::ip::tcp::socket& socket) {
  boost::system::error_code ignored;
  if (!socket.is_open()) return;
  if (!SendQueueDone(socket.native_handle())) {
    socket.set_option(boost::asio::socket_base::linger(true, 0), ignored);
  }
  socket.close(ignored);
}

TcpTransport::TcpTransport(boost::asio::ip::tcp::socket socket, bool no_delay)
    // The stream parameter is a reference: socket moves only once the
    // remote address has been read from it.
    : StreamTransport(std::move(socket), remoteOf(socket)),
      linger_(stream_.get_executor()) {
  ApplyClientOptions(stream_.native_handle(), no_delay);
}

void TcpTransport::CancelRead() {
  boost::system::error_code ignored;
  stream_.cancel(ignored);
}

void TcpTransport::Abort() {
  if (aborted_ || !stream_.is_open()) return;
  aborted_ = true;
  AbortSocket(stream_.native_handle());
}

void TcpTransport::AsyncClose(CloseHandler done) {
  if (!stream_.is_open()) {
    done(std::nullopt);
    return;
  }
  if (aborted_) {
    done(closeNow());
    return;
  }
  ::shutdown(stream_.native_handle(), SHUT_WR);
  lingerThenClose(std::chrono::steady_clock::now() + kLinger, std::move(done));
}

void TcpTransport::lingerThenClose(std::chrono::steady_clock::time_point until,
                                   CloseHandler done) {
  // The closing texts should reach the peer before the socket goes, but a
  // lingering close(2) would block the I/O thread until they had: wait for
  // that here instead, up to the linger time, polling the send queue.
  bool gone = SendQueueDone(stream_.native_handle());
  if (!gone && std::chrono::steady_clock::now() >= until) {
    Abort();  // the linger time is up: what is left is dropped
    gone = true;
  }
  if (gone) {
    done(closeNow());
    return;
  }
  linger_.expires_after(kLingerPoll);
  linger_.async_wait([this, until, done = std::move(done)](
                         const boost::system::error_code&) mutable {
    lingerThenClose(until, std::move(done));
  });
}

std::optional<std::string> TcpTransport::closeNow() {
  boost::system::error_code ec;
  stream_.cancel(ec);
  // Released and closed by hand: nothing is unsent now (or linger is zero),
  // so close(2) returns at once, and its error is ours to report.
  Fd fd(stream_.release(ec));
  if (ec) {
    stream_.close(ec);
    return std::nullopt;
  }
  return fd.Close();
}

}  // namespace tarnway::comms
