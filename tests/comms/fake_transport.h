// A Transport that keeps what is sent and counts the sends, on an I/O loop
// the test runs on a thread of its own; for tests of the output side without
// a socket. Reads never complete until the transport is closed.
#ifndef TARNWAY_TESTS_COMMS_FAKE_TRANSPORT_H_
#define TARNWAY_TESTS_COMMS_FAKE_TRANSPORT_H_

#include <boost/asio/error.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "comms/connection.h"
#include "comms/transport.h"

namespace tarnway::comms::testing {

// What a FakeTransport saw; shared with the test, which outlives nothing.
struct Sent {
  std::mutex mu;
  std::string bytes;     // guarded by mu
  int sends = 0;         // guarded by mu: AsyncWrite calls
  bool closed = false;   // guarded by mu
  bool aborted = false;  // guarded by mu
  // Set before the connection sends: sends then never complete until the
  // transport is aborted (a peer that stopped reading).
  bool hold = false;

  bool Aborted() {
    std::lock_guard<std::mutex> lock(mu);
    return aborted;
  }

  std::string Bytes() {
    std::lock_guard<std::mutex> lock(mu);
    return bytes;
  }
  int Sends() {
    std::lock_guard<std::mutex> lock(mu);
    return sends;
  }
};

class FakeTransport : public Transport {
 public:
  FakeTransport(boost::asio::io_context& io, std::shared_ptr<Sent> sent)
      : Transport("10.1.2.3:4567"), io_(io), sent_(std::move(sent)) {}
  boost::asio::any_io_executor Executor() override {
    return io_.get_executor();
  }
  void AsyncRead(boost::asio::mutable_buffer, IoHandler) override {}
  void AsyncWrite(std::span<const boost::asio::const_buffer> bufs,
                  IoHandler done) override {
    size_t n = 0;
    {
      std::lock_guard<std::mutex> lock(sent_->mu);
      ++sent_->sends;
      for (const auto& b : bufs) {
        sent_->bytes.append(static_cast<const char*>(b.data()), b.size());
        n += b.size();
      }
    }
    if (sent_->hold) {
      held_ = std::move(done);
      return;
    }
    boost::asio::post(io_, [done = std::move(done), n] { done({}, n); });
  }
  void Abort() override {
    {
      std::lock_guard<std::mutex> lock(sent_->mu);
      sent_->aborted = true;
    }
    if (held_) {
      boost::asio::post(io_, [done = std::move(held_)] {
        done(boost::asio::error::broken_pipe, 0);
      });
      held_ = nullptr;
    }
  }
  void AsyncClose(CloseHandler done) override {
    {
      std::lock_guard<std::mutex> lock(sent_->mu);
      sent_->closed = true;
    }
    done(std::nullopt);
  }

 private:
  boost::asio::io_context& io_;
  std::shared_ptr<Sent> sent_;
  IoHandler held_;  // the loop's thread only
};

// One I/O loop on its own thread, for the life of the object.
class Loop {
 public:
  Loop() : guard_(io_.get_executor()), thread_([this] { io_.run(); }) {}
  ~Loop() {
    guard_.reset();
    io_.stop();
    thread_.join();
  }
  boost::asio::io_context& Io() { return io_; }

  // Runs f on the loop's thread and waits for it.
  template <typename F>
  void Run(F f) {
    std::promise<void> done;
    boost::asio::post(io_, [&] {
      f();
      done.set_value();
    });
    done.get_future().wait();
  }

  // Closes conn on the loop's thread and waits until it has closed.
  void Close(const std::shared_ptr<Connection>& conn) {
    std::promise<void> closed;
    boost::asio::post(io_, [&] {
      conn->Close([&](std::optional<std::string>) { closed.set_value(); });
    });
    closed.get_future().wait();
  }

 private:
  boost::asio::io_context io_;
  boost::asio::executor_work_guard<boost::asio::io_context::executor_type>
      guard_;
  std::thread thread_;
};

}  // namespace tarnway::comms::testing

#endif  // TARNWAY_TESTS_COMMS_FAKE_TRANSPORT_H_
