// The I/O side shared by the web tests that serve on a loopback port: an
// io_context for the server under test, run by one thread and kept running
// by a work guard until StopServer, a second io_context for the test's
// blocking clients, and polling with a generous time-out. A fixture that owns
// something using io_ calls StopServer in its own destructor, so the thread
// has ended before its members go.
#ifndef TARNWAY_TESTS_WEB_LOOPBACK_FIXTURE_H_
#define TARNWAY_TESTS_WEB_LOOPBACK_FIXTURE_H_

#include <gtest/gtest.h>

#include <boost/asio.hpp>
#include <chrono>
#include <cstdint>
#include <thread>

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
    const auto until =
        std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return done();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }

  boost::asio::io_context io_;
  boost::asio::io_context client_io_;

 private:
  boost::asio::executor_work_guard<boost::asio::io_context::executor_type>
      work_ = boost::asio::make_work_guard(io_);
  std::thread thread_;
};

}  // namespace tarnway::web

#endif  // TARNWAY_TESTS_WEB_LOOPBACK_FIXTURE_H_
