// The real server for end-to-end tests: started on a free loopback port with
// a temporary data directory holding a config.wrj, a tiny zone (or the
// zones given) and an empty players directory, and stopped when the object
// goes. Tests talk to it with TcpClient and read its log. Owned by one
// test's thread.
//
//   TestServer server;
//   TcpClient c(server.Port());
//   server.WaitForLog("New account created: ");
#ifndef TARNWAY_E2E_SUPPORT_TEST_SERVER_H_
#define TARNWAY_E2E_SUPPORT_TEST_SERVER_H_

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/support/process.h"
#include "e2e/support/tcp_client.h"
#include "testing/temp_dir.h"

namespace tarnway::e2e {

// Two linked locations, the Test Hall (where players start) and the Test
// Yard east of it, with a pebble lying in the hall.
extern const char* const kTinyZone;

struct TestServerOptions {
  // More config.wrj lines ("Server.MaxPlayers: 1"); the port, an empty
  // greeting and Stats.Rate 0 are set already.
  std::vector<std::string> settings;
  // The greeting: the free text of config.wrj.
  std::string greeting = "Welcome to the test server.";
  // zones/<name> -> content; the tiny zone when empty.
  // (An initializer of its own, so a designated initializer that leaves
  // it out draws no missing-initializer warning.)
  std::map<std::string, std::string> zones = {};
  std::string binary = TARNWAY_BINARY;
};

class TestServer {
 public:
  // Starts the server and waits until it accepts connections; throws
  // std::runtime_error (with the log) when it does not.
  explicit TestServer(TestServerOptions options = {});
  ~TestServer();
  TestServer(const TestServer&) = delete;
  TestServer& operator=(const TestServer&) = delete;

  uint16_t Port() const { return port_; }
  const testing::TempDir& Dir() const { return *dir_; }
  Process& Proc() { return *process_; }

  // A new connection to the server.
  std::unique_ptr<TcpClient> Connect() const;

  // The messages of the log so far (date and time taken off).
  std::vector<std::string> LogMessages() const;
  // Waits until a logged message contains `text`, `count` times or more;
  // returns the first such message, or empty on time-out.
  std::optional<std::string> WaitForLog(
      std::string_view text, size_t count = 1,
      std::chrono::milliseconds timeout = std::chrono::seconds(10));

  // The account stem a "New account created: <stem>.wrj" (or any other
  // "...: <stem>.wrj") message names.
  static std::string StemOf(std::string_view message);
  // Whether players/<stem>.wrj exists.
  bool PlayerFileExists(std::string_view stem) const;

  // Stops the server and starts it again on the same data directory (on a
  // new port, with a new log); throws as the constructor does.
  void Restart();

 private:
  bool start(const TestServerOptions& options);
  // Writes config.wrj for a new port and starts the process on dir_.
  bool launch();
  void throwNotStarted() const;

  TestServerOptions options_;
  std::unique_ptr<testing::TempDir> dir_;
  std::unique_ptr<testing::TempDir> logs_;
  std::string log_path_;
  std::unique_ptr<Process> process_;
  uint16_t port_ = 0;
};

}  // namespace tarnway::e2e

#endif  // TARNWAY_E2E_SUPPORT_TEST_SERVER_H_
