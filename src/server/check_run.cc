#include "server/check_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <string_view>

extern char** environ;

namespace tarnway::server {
namespace {

// What every check prints while it loads: not a problem.
constexpr std::array<std::string_view, 18> kProgress = {
    "Server started", "Found ",          "Loading",       "Loaded ",
    "Data Path",      "Set permissions", "Per IP",        "Quota ",
    "Switching to",   "Allocated pool",  "Searching for", "Finished loading",
    "Linking",        "Checking",        "Copying",       "Closing down",
    "Check passed",   "Using ",
};

// The message of a log line: what follows the date, the time and, in the
// long format, the source position.
std::string_view message(std::string_view line) {
  for (int field = 0; field < 2; ++field) {
    size_t space = line.find(' ');
    if (space == std::string_view::npos) return line;
    line.remove_prefix(space + 1);
  }
  // "load.cc:229: ..." in the long format.
  size_t colon = line.find(": ");
  if (colon != std::string_view::npos && colon < 40 &&
      line.substr(0, colon).find(' ') == std::string_view::npos &&
      line.substr(0, colon).find(".cc:") != std::string_view::npos) {
    line.remove_prefix(colon + 2);
  }
  return line;
}

void addLines(std::string& pending, std::vector<std::string>& lines) {
  size_t start = 0;
  for (size_t nl = pending.find('\n'); nl != std::string::npos;
       nl = pending.find('\n', start)) {
    lines.emplace_back(
        message(std::string_view(pending).substr(start, nl - start)));
    if (lines.size() > kMaxCheckLines) lines.erase(lines.begin());
    start = nl + 1;
  }
  pending.erase(0, start);
}

}  // namespace

CheckResult RunCheck(int exe_fd, const std::string& program,
                     std::chrono::nanoseconds timeout) {
  CheckResult result;
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) {
    result.failure = std::string("cannot make a pipe: ") + std::strerror(errno);
    return result;
  }
  std::string arg0 = program;
  std::string arg1 = "--check";
  char* argv[] = {arg0.data(), arg1.data(), nullptr};
  // posix_spawn (a vfork underneath) copies no page tables, so a server
  // holding a world of millions of Things starts its check at once. In the
  // child: the binary at 3, run through its /proc name, its log into the
  // pipe, nothing else of the server's (the players' sockets, the data
  // directory's lock) kept.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, out[1], 2);
  posix_spawn_file_actions_adddup2(&actions, exe_fd, 3);
  posix_spawn_file_actions_addclosefrom_np(&actions, 4);
  pid_t pid = -1;
  const int spawned =
      ::posix_spawn(&pid, "/proc/self/fd/3", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  if (spawned != 0) {
    result.failure = std::string("cannot run it: ") + std::strerror(spawned);
    ::close(out[0]);
    return result;
  }

  std::string pending;
  const auto until = std::chrono::steady_clock::now() + timeout;
  bool timed_out = false;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        until - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      timed_out = true;
      break;
    }
    pollfd p{out[0], POLLIN, 0};
    int ready = ::poll(&p, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) continue;
    char buf[4096];
    ssize_t n = ::read(out[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    pending.append(buf, static_cast<size_t>(n));
    addLines(pending, result.lines);
  }
  ::close(out[0]);
  if (timed_out) ::kill(pid, SIGKILL);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!pending.empty()) {
    pending.push_back('\n');
    addLines(pending, result.lines);
  }
  if (timed_out) {
    result.failure = "the check did not finish in time";
  } else if (WIFEXITED(status) && WEXITSTATUS(status) == 127 &&
             result.lines.empty()) {
    result.failure = "the binary could not be run";  // exec failed in it
  } else if (!WIFEXITED(status)) {
    result.failure = "the check ended by signal " +
                     std::to_string(WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  } else {
    result.passed = WEXITSTATUS(status) == 0;
  }
  return result;
}

std::vector<std::string> CheckProblems(const std::vector<std::string>& lines,
                                       size_t most) {
  std::vector<std::string> out;
  for (const std::string& line : lines) {
    std::string_view m = line;
    while (m.starts_with(" ")) m.remove_prefix(1);
    bool progress = false;
    for (std::string_view p : kProgress)
      progress = progress || m.starts_with(p);
    if (!progress || m.starts_with("Check failed")) out.push_back(line);
  }
  if (out.size() > most) {
    // The verdict is the last line: keep it, and the problems before it.
    out.erase(out.begin(), out.end() - static_cast<ptrdiff_t>(most));
  }
  return out;
}

}  // namespace tarnway::server
