#include "comms/tcp_transport.h"

#include <sys/socket.h>

#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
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

TcpTransport::TcpTransport(boost::asio::ip::tcp::socket socket, bool no_delay)
    : socket_(std::move(socket)),
      linger_(socket_.get_executor()),
      remote_(remoteOf(socket_)) {
  ApplyClientOptions(socket_.native_handle(), no_delay);
}

boost::asio::any_io_executor TcpTransport::Executor() {
  return socket_.get_executor();
}

void TcpTransport::AsyncRead(boost::asio::mutable_buffer buf, IoHandler done) {
  socket_.async_read_some(buf, std::move(done));
}

void TcpTransport::AsyncWrite(std::span<const boost::asio::const_buffer> bufs,
                              IoHandler done) {
  // async_write gathers the buffers into one sendmsg, and sends the rest
  // again only when the kernel takes part of it.
  boost::asio::async_write(socket_, bufs, std::move(done));
}

void TcpTransport::Abort() {
  if (aborted_ || !socket_.is_open()) return;
  aborted_ = true;
  int s = socket_.native_handle();
  // Linger zero: the close resets instead of waiting for a peer that does
  // not read. Shutting down both sides ends outstanding operations.
  linger off{1, 0};
  setsockopt(s, SOL_SOCKET, SO_LINGER, &off, sizeof off);
  ::shutdown(s, SHUT_RDWR);
}

void TcpTransport::AsyncClose(CloseHandler done) {
  if (!socket_.is_open()) {
    done(std::nullopt);
    return;
  }
  if (aborted_) {
    done(closeNow());
    return;
  }
  ::shutdown(socket_.native_handle(), SHUT_WR);
  lingerThenClose(std::chrono::steady_clock::now() + kLinger, std::move(done));
}

void TcpTransport::lingerThenClose(std::chrono::steady_clock::time_point until,
                                   CloseHandler done) {
  // A socket set to linger blocks close(2) until the peer has taken what is
  // unsent, even a non-blocking one; wait for that here instead, so the
  // close itself never blocks the I/O thread.
  bool gone = SendQueueDone(socket_.native_handle());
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
  socket_.cancel(ec);
  // Released and closed by hand: nothing is unsent now (or linger is zero),
  // so close(2) returns at once, and its error is ours to report.
  Fd fd(socket_.release(ec));
  if (ec) {
    socket_.close(ec);
    return std::nullopt;
  }
  return fd.Close();
}

}  // namespace tarnway::comms
