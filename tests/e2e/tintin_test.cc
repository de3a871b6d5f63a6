// A session of a real MUD client, tintin++, across a reboot: it creates an
// account and a character through the dialogue, enters the game, picks up
// the hall's pebble, and stays connected while the server reboots (SIGHUP);
// on the shimmer it asks for its inventory on the same connection, which
// still holds the pebble, and quits. tintin++ needs a terminal, so it runs
// in a detached tmux session of the test's own; the test reads what it
// logged.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "e2e/support/dialogue.h"
#include "e2e/support/test_server.h"
#include "testing/temp_dir.h"

namespace tarnway::e2e {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The program on PATH, or in the directory Debian puts games in; empty
// when neither has it.
std::string findProgram(const std::string& name) {
  std::string dirs = std::getenv("PATH") ? std::getenv("PATH") : "";
  dirs += ":/usr/games";
  std::istringstream in(dirs);
  for (std::string dir; std::getline(in, dir, ':');) {
    if (dir.empty()) continue;
    const std::filesystem::path p = std::filesystem::path(dir) / name;
    if (::access(p.c_str(), X_OK) == 0) return p.string();
  }
  return "";
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// What tintin++ logged without its colour sequences.
std::string plainLog(const std::string& path) {
  std::string raw = readFile(path), out;
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '\x1b' && i + 1 < raw.size() && raw[i + 1] == '[') {
      i += 2;
      while (i < raw.size() && !(raw[i] >= '@' && raw[i] <= '~')) ++i;
      continue;
    }
    out.push_back(raw[i]);
  }
  return out;
}

// Polls the log until it holds the text or the time is up.
bool awaitLog(const std::string& path, std::string_view text,
              std::chrono::seconds limit = std::chrono::seconds(20)) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < until) {
    if (plainLog(path).find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// The script: answers every step of the dialogue, then plays its part.
std::string script(uint16_t port, const std::string& log) {
  return "#config {log mode} {plain}\n"
         "#event {SESSION CONNECTED} {#log {overwrite} {" +
         log +
         "}}\n"
         "#event {SESSION DISCONNECTED} {#end}\n"
         "#action {leave the server:} {#send {}}\n"
         "#action {Enter text to use for your new} {#send {tintin-account}}\n"
         "#action {Enter a password to use for} {#send {tintin-secret}}\n"
         "#action {Enter your password again} {#send {tintin-secret}}\n"
         "#action {Enter a name for your character} {#send {Tintina}}\n"
         "#action {to be male or female} {#send {f}}\n"
         // The menu comes again after QUIT: then it leaves.
         "#variable {quitting} {0}\n"
         "#action {Select an option:} "
         "{#if {$quitting == 1} {#send {0}}; #if {$quitting == 0} {#send "
         "{1}}}\n"
         // The hall comes again with the LOOK after the reboot: once only.
         "#variable {got} {0}\n"
         "#action {The Test Hall} "
         "{#if {$got == 0} {#variable {got} {1}; #send {get pebble}}}\n"
         "#action {You get the smooth pebble.} {#send {say ready}}\n"
         "#action {" +
         std::string(kShimmer) +
         "} {#send {inventory}}\n"
         "#action {You currently have:} "
         "{#variable {quitting} {1}; #send {quit}}\n"
         "#session s 127.0.0.1 " +
         std::to_string(port) + "\n";
}

TEST(TintinTest, ASessionStaysConnectedThroughAReboot) {
  const std::string tintin = findProgram("tt++");
  const std::string tmux = findProgram("tmux");
  if (tintin.empty() || tmux.empty()) {
    GTEST_SKIP() << "tintin++ and tmux are installed by scripts/install-deps";
  }
  testing::TempDir dir("tarnway-tintin");
  TestServer server;
  const std::string log = dir.Join("session.log");
  const std::string tin =
      dir.WriteFile("session.tin", script(server.Port(), log));
  const std::string socket = dir.Join("tmux.sock");
  const std::string start = "TERM=xterm '" + tmux + "' -S '" + socket +
                            "' new-session -d -x 100 -y 30 \"'" + tintin +
                            "' -G '" + tin + "'\"";
  ASSERT_EQ(std::system(start.c_str()), 0) << start;
  struct StopTmux {
    std::string command;
    ~StopTmux() { [[maybe_unused]] int rc = std::system(command.c_str()); }
  } stop{"'" + tmux + "' -S '" + socket + "' kill-server 2>/dev/null"};

  ASSERT_TRUE(awaitLog(log, "Talking to yourself again?")) << plainLog(log);
  server.Proc().Signal(SIGHUP);
  ASSERT_TRUE(awaitLog(log, "Bye bye...")) << plainLog(log);

  const std::string text = plainLog(log);
  const size_t shimmer = text.find(kShimmer);
  ASSERT_NE(shimmer, std::string::npos) << text;
  // The same connection: tintin++ never saw it end before it quit.
  EXPECT_THAT(text.substr(0, shimmer), Not(HasSubstr("DIED")));
  const std::string after = text.substr(shimmer);
  EXPECT_THAT(after, HasSubstr("The Test Hall"));
  EXPECT_THAT(after, HasSubstr("You currently have:"));
  EXPECT_THAT(after, HasSubstr("a smooth pebble"));
  EXPECT_TRUE(server.WaitForLog("1 of 1 connections taken over").has_value());
}

}  // namespace
}  // namespace tarnway::e2e
