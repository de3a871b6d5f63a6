// Transport: the byte stream under a connection. A plain TCP socket
// (TcpTransport) is one; a TLS stream or a WebSocket is another, added by
// implementing this class over its own stream, so the connection above
// (Client, Connection) never knows which it has.
//
// Contract for implementers:
// - Every method except Remote is called on the transport's own I/O thread
//   (the executor given by Executor()); handlers run there too.
// - At most one AsyncRead and one AsyncWrite are outstanding at a time; they
//   may be outstanding together.
// - AsyncWrite sends every byte of every buffer (one gathered send where the
//   stream allows it) or fails; the buffers stay valid until its handler runs.
// - Abort gives up on the peer: outstanding operations end with an error soon
//   and a later close does not wait for unsent data.
// - AsyncClose is called once, after which no other operation starts; it may
//   take time (a TLS close, lingering until the peer took what was sent) but
//   never blocks the thread. Its handler gets the close error text, if any.
// - A transport that carries messages rather than a byte stream (WebSocket)
//   reads whole messages' bytes into the buffer as they come; line splitting
//   happens above it.
#ifndef TARNWAY_COMMS_TRANSPORT_H_
#define TARNWAY_COMMS_TRANSPORT_H_

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/buffer.hpp>
#include <boost/system/error_code.hpp>
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace tarnway::comms {

class Transport {
 public:
  using IoHandler = std::function<void(boost::system::error_code, size_t)>;
  using CloseHandler = std::function<void(std::optional<std::string>)>;

  virtual ~Transport() = default;

  // The I/O thread's executor: where every call and handler runs.
  virtual boost::asio::any_io_executor Executor() = 0;

  // Reads what is there, up to buf's size; end of stream is reported as
  // boost::asio::error::eof.
  virtual void AsyncRead(boost::asio::mutable_buffer buf, IoHandler done) = 0;

  // Writes all of bufs, in order.
  virtual void AsyncWrite(std::span<const boost::asio::const_buffer> bufs,
                          IoHandler done) = 0;

  // Gives up on the peer (see above). Safe to call more than once.
  virtual void Abort() = 0;

  // Closes the stream; once.
  virtual void AsyncClose(CloseHandler done) = 0;

  // "address:port" of the remote end, fixed at creation. Thread-safe.
  const std::string& Remote() const { return remote_; }
  // How the connection reaches the server, as operators read it: "telnet"
  // (plain TCP), "telnet+TLS", "WebSocket", "WebSocket+TLS". Thread-safe.
  virtual std::string_view Kind() const { return "telnet"; }

  // A reboot hands the socket of a plain TCP connection to the new process
  // (server/reboot.h): its descriptor, or -1 for a transport whose state
  // cannot cross exec (TLS session keys, a WebSocket's framing).
  virtual int HandOverHandle() { return -1; }
  // Whether the transport has a HandOverHandle at all: fixed for its kind,
  // so any thread may ask. Thread-safe.
  virtual bool CrossesReboot() const { return false; }
  // Whether its client takes a resume token at a reboot (see
  // frontend/resume_tokens.h). Thread-safe.
  virtual bool TakesResumeTokens() const { return false; }
  // Ends the read under way (its handler gets operation_aborted) without
  // closing, so nothing more is taken from the socket; the stream is left
  // as it is for the new process. Only for a transport with a
  // HandOverHandle, and only while no write is outstanding.
  virtual void CancelRead() {}

 protected:
  explicit Transport(std::string remote) : remote_(std::move(remote)) {}

 private:
  const std::string remote_;
};

}  // namespace tarnway::comms

#endif  // TARNWAY_COMMS_TRANSPORT_H_
