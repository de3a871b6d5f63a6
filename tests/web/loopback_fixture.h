// The I/O side shared by the web tests that serve on a loopback port: an
// io_context for the server under test, run by one thread and kept running
// by a work guard until StopServer, a second io_context for the test's
// blocking clients, listeners on io_ as a server opens them (Listen), and
// polling with a generous time-out. A fixture that owns
// something using io_ calls StopServer in its own destructor, so the thread
// has ended before its members go.
#ifndef TARNWAY_TESTS_WEB_LOOPBACK_FIXTURE_H_
#define TARNWAY_TESTS_WEB_LOOPBACK_FIXTURE_H_

#include <gtest/gtest.h>

#include <boost/asio.hpp>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "comms/acceptor.h"
#include "comms/server.h"

#include "testing/poll.h"

namespace tarnway::web {

class LoopbackFixture : public ::testing::Test {
 protected:
  ~LoopbackFixture() override { StopServer(); }

  // Runs io_ on the server thread.
  void RunServer() {
    thread_ = std::thread([this] { io_.run(); });
  }
  // Stops io_ and waits for the server thread; safe to call again.
  void StopServer() {
    work_.reset();
    io_.stop();
    if (thread_.joinable()) thread_.join();
  }

  // Opens listeners as Server::Listen does, on io_, kept until the fixture
  // goes; a socket admit turns down is closed at once, as the quota does.
  comms::ListenFn Listen(std::function<bool()> admit = nullptr) {
    return [this, admit](const std::string& host, const std::string& port,
                         comms::TakeSocket take)
               -> std::variant<comms::Acceptor*, comms::ListenError> {
      auto a = std::make_unique<comms::Acceptor>(
          io_, [this]() -> boost::asio::io_context& { return io_; },
          [admit, take](boost::asio::ip::tcp::socket s) {
            if (!admit || admit()) take(std::move(s));
          });
      if (auto err = a->Open(host, port)) return *err;
      acceptors_.push_back(std::move(a));
      return acceptors_.back().get();
    };
  }

  // A blocking client socket connected to the port on 127.0.0.1.
  boost::asio::ip::tcp::socket Connect(uint16_t port) {
    boost::asio::ip::tcp::socket s(client_io_);
    s.connect({boost::asio::ip::make_address("127.0.0.1"), port});
    return s;
  }

  // Asks done() every 5 ms until it is true or 30 seconds passed; returns
  // its last answer.
  template <typename Done>
  static bool WaitFor(Done done) {
    return tarnway::testing::PollUntil(done, std::chrono::seconds(30));
  }

  boost::asio::io_context io_;
  boost::asio::io_context client_io_;

 private:
  boost::asio::executor_work_guard<boost::asio::io_context::executor_type>
      work_ = boost::asio::make_work_guard(io_);
  std::thread thread_;
  std::vector<std::unique_ptr<comms::Acceptor>> acceptors_;
};

}  // namespace tarnway::web

#endif  // TARNWAY_TESTS_WEB_LOOPBACK_FIXTURE_H_
