/*
 * Builds a data directory and config for a server process, launches it on a picked port and
 * follows it by reading its standard error file. The constructor goes through start, which makes
 * new data and then launches; Restart launches again on the data already there. Both give up after
 * three attempts. Each launch replaces the port, log path and process that connections and log
 * waits use.
 */
#include "e2e/support/test_server.h"

#include <algorithm>
#include <stdexcept>
#include <thread>
#include <utility>

#include "e2e/support/log_lines.h"

namespace tarnway::e2e {

const char* const kTinyZone =
    "Zone: Test Zone\n"
    "Ref: TEST\n"
    "\n"
    "A zone for tests.\n"
    "%%\n"
    "Ref: HALL\n"
    "Name: The Test Hall\n"
    "Start:\n"
    "Exits: E→YARD\n"
    "Inventory: PEBBLE\n"
    "\n"
    "A bare hall, built for testing.\n"
    "%%\n"
    "Ref: YARD\n"
    "Name: The Test Yard\n"
    "Exits: W→HALL\n"
    "\n"
    "A cobbled yard behind the hall.\n"
    "%%\n"
    "Ref: PEBBLE\n"
    "Name: a smooth pebble\n"
    "Alias: PEBBLE\n"
    "\n"
    "A grey pebble, worn smooth.\n"
    "%%\n";

TestServer::TestServer(TestServerOptions options)
    : options_(std::move(options)) {
  // The port is free when picked but may be taken before the server binds
  // it; then the server ends and another port is tried.
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (start(options_)) return;
  }
  throwNotStarted();
}

void TestServer::throwNotStarted() const {
  std::string log;
  for (const std::string& m : LogMessages()) log += m + "\n";
  throw std::runtime_error("the server did not start:\n" + log);
}

// Goes straight to launch, since start would replace dir_ and lose the player files. The old
// process is stopped first, as it works in the same directory.
void TestServer::Restart() {
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (process_) process_->Stop();
    if (launch()) return;
  }
  throwNotStarted();
}

TestServer::~TestServer() {
  if (process_) process_->Stop();
}

bool TestServer::start(const TestServerOptions& options) {
  // Stopped before dir_ is replaced, because that assignment removes the old directory the process
  // works in.
  if (process_) process_->Stop();
  dir_ = std::make_unique<testing::TempDir>("tarnway-e2e-data");
  if (options.zones.empty()) {
    dir_->WriteFile("zones/test.wrj", kTinyZone);
  } else {
    for (const auto& [name, content] : options.zones) {
      dir_->WriteFile("zones/" + name, content);
    }
  }
  dir_->MakeDir("players");
  return launch();
}

bool TestServer::launch() {
  // A new log for each launch keeps the wait below from matching the line an earlier run logged.
  logs_ = std::make_unique<testing::TempDir>("tarnway-e2e-log");
  log_path_ = logs_->Join("stderr.log");
  port_ = FreePort();
  std::string config =
      "Server.Port: " + std::to_string(port_) + "\nStats.Rate: 0s\n";
  // Password hashes at their least cost, unless a test sets its own: every
  // login hashes, and the suite's servers run side by side.
  for (std::string_view cost :
       {"Login.HashMemory: 19", "Login.HashPasses: 2"}) {
    // The key keeps its colon, as in "Login.HashMemory:", so a setting with a longer name that
    // begins alike does not displace the default.
    const std::string_view key = cost.substr(0, cost.find(':') + 1);
    if (std::none_of(
            options_.settings.begin(), options_.settings.end(),
            [&](const std::string& s) { return s.starts_with(key); })) {
      config += std::string(cost) + "\n";
    }
  }
  for (const std::string& s : options_.settings) config += s + "\n";
  config += "\n" + options_.greeting + "\n";
  dir_->WriteFile("config.wrj", config);

  ProcessOptions p;
  p.binary = options_.binary;
  p.env["TARNWAY_DIR"] = dir_->Path();
  p.working_dir = dir_->Path();
  p.stderr_path = log_path_;
  process_ = std::make_unique<Process>(p);
  const bool accepting = WaitForLog("Accepting connections on: ").has_value();
  return accepting && process_->Running();
}

std::unique_ptr<TcpClient> TestServer::Connect() const {
  return std::make_unique<TcpClient>(port_);
}

std::vector<std::string> TestServer::LogMessages() const {
  return Messages(ParseLogLines(ReadLines(log_path_)));
}

// Counts matching messages, not occurrences within one, and starts afresh on each call of the
// condition. With count 2 and one match, found is set and then reset, so a time-out returns empty
// rather than a partial result.
std::optional<std::string> TestServer::WaitForLog(
    std::string_view text, size_t count, std::chrono::milliseconds timeout) {
  std::optional<std::string> found;
  WaitForLines(
      *process_, log_path_,
      [&](const std::vector<std::string>& lines) {
        size_t seen = 0;
        for (const std::string& m : Messages(ParseLogLines(lines))) {
          if (m.find(text) == std::string::npos) continue;
          if (++seen == 1) found = m;
          if (seen >= count) return true;
        }
        found.reset();
        return false;
      },
      timeout);
  return found;
}

// Takes what lies between the last ".wrj" and the space before it: "New account created: ab.wrj"
// gives "ab". Without a space the stem starts at the beginning; without ".wrj" it is empty.
std::string TestServer::StemOf(std::string_view message) {
  size_t end = message.rfind(".wrj");
  if (end == std::string_view::npos) return "";
  size_t start = message.rfind(' ', end);
  start = start == std::string_view::npos ? 0 : start + 1;
  return std::string(message.substr(start, end - start));
}

bool TestServer::PlayerFileExists(std::string_view stem) const {
  return dir_->Exists("players/" + std::string(stem) + ".wrj");
}

}  // namespace tarnway::e2e
