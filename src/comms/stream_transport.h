// StreamTransport: the part of a Transport (see transport.h) that is the
// same over every Asio byte stream: its executor, reading what is there, and
// writing all of the buffers with one gathered send where the stream allows
// it. A transport over a plain socket or a TLS stream derives from it and
// adds how to abort and to close. Owned by its connection; used on the
// stream's I/O thread only.
#ifndef TARNWAY_COMMS_STREAM_TRANSPORT_H_
#define TARNWAY_COMMS_STREAM_TRANSPORT_H_

#include <boost/asio/write.hpp>
#include <string>
#include <utility>

#include "comms/transport.h"

namespace tarnway::comms {

template <typename Stream>
class StreamTransport : public Transport {
 public:
  boost::asio::any_io_executor Executor() override {
    return stream_.get_executor();
  }
  void AsyncRead(boost::asio::mutable_buffer buf, IoHandler done) override {
    stream_.async_read_some(buf, std::move(done));
  }
  // async_write gathers the buffers into one send, and sends the rest again
  // only when the stream takes part of it.
  void AsyncWrite(std::span<const boost::asio::const_buffer> bufs,
                  IoHandler done) override {
    boost::asio::async_write(stream_, bufs, std::move(done));
  }

 protected:
  StreamTransport(Stream&& stream, std::string remote)
      : Transport(std::move(remote)), stream_(std::move(stream)) {}

  Stream stream_;
};

}  // namespace tarnway::comms

#endif  // TARNWAY_COMMS_STREAM_TRANSPORT_H_
