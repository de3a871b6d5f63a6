/*
 * Starts a child with fork and execve, follows it with waitpid, and reads the lines it writes to
 * files. The constructor waits on a pipe until the child has either reported an errno or closed
 * its end. After that, Signal, Wait and WaitForLines learn of the child's end through Running(),
 * whose successful waitpid also reaps it and records how it ended. Once running_ is false no
 * signal is sent, since the system may have given the pid to another process.
 */
#include "e2e/support/process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>
#include <thread>

#include "testing/poll.h"

extern char** environ;

namespace tarnway::e2e {
namespace {

constexpr auto kPoll = std::chrono::milliseconds(5);

std::vector<std::string> buildEnv(
    const std::map<std::string, std::optional<std::string>>& changes) {
  // A map lets a change replace an inherited variable instead of adding a second entry of the same
  // name. Splitting at the first '=' keeps later ones in the value: "A=b=c" becomes A and "b=c".
  std::map<std::string, std::string> vars;
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
    std::string entry(*e);
    size_t eq = entry.find('=');
    if (eq == std::string::npos) continue;
    vars[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  for (const auto& [name, value] : changes) {
    if (value) {
      vars[name] = *value;
    } else {
      vars.erase(name);
    }
  }
  std::vector<std::string> out;
  for (const auto& [name, value] : vars) out.push_back(name + "=" + value);
  return out;
}

// The result points into the strings, so they must outlive it and stay unmodified; the final null
// ends the array for execve.
std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (auto& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

// In the child between fork and exec: only async-signal-safe calls.
[[noreturn]] void childFail(int report_fd) {
  int err = errno;
  ssize_t ignored = ::write(report_fd, &err, sizeof err);
  (void)ignored;
  ::_exit(127);
}

void redirect(const std::string& path, int target, int flags, int report_fd) {
  int fd = ::open(path.empty() ? "/dev/null" : path.c_str(), flags, 0644);
  if (fd < 0 || ::dup2(fd, target) < 0) childFail(report_fd);
  // If the target descriptor was closed beforehand, open may return that very number; closing it
  // then would undo the redirection.
  if (fd != target) ::close(fd);
}

}  // namespace

Process::Process(const ProcessOptions& options) {
  std::vector<std::string> argv_strings{options.binary};
  argv_strings.insert(argv_strings.end(), options.args.begin(),
                      options.args.end());
  // Built before the fork, because allocating memory in the child is not async-signal-safe.
  std::vector<std::string> env_strings = buildEnv(options.env);
  std::vector<char*> argv = pointers(argv_strings);
  std::vector<char*> envp = pointers(env_strings);
  const int out_flags = O_WRONLY | O_CREAT | O_TRUNC;

  // The child reports a failed start through this pipe; exec closes it.
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) {
    throw std::system_error(errno, std::generic_category(), "pipe2");
  }
  pid_ = ::fork();
  if (pid_ < 0) {
    int err = errno;
    ::close(report[0]);
    ::close(report[1]);
    throw std::system_error(err, std::generic_category(), "fork");
  }
  if (pid_ == 0) {
    ::close(report[0]);
    if (!options.working_dir.empty() &&
        ::chdir(options.working_dir.c_str()) != 0) {
      childFail(report[1]);
    }
    redirect("", STDIN_FILENO, O_RDONLY, report[1]);
    redirect(options.stdout_path, STDOUT_FILENO, out_flags, report[1]);
    redirect(options.stderr_path, STDERR_FILENO, out_flags, report[1]);
    ::execve(argv[0], argv.data(), envp.data());
    childFail(report[1]);
  }
  ::close(report[1]);
  running_ = true;
  int err = 0;
  ssize_t n;
  do {
    n = ::read(report[0], &err, sizeof err);
  } while (n < 0 && errno == EINTR);
  ::close(report[0]);
  // A full int is the child's errno; end of file (n is 0) means the pipe closed with nothing
  // reported.
  if (n == static_cast<ssize_t>(sizeof err)) {
    // The destructor does not run when a constructor throws, so the failed child is reaped here.
    Wait(std::chrono::seconds(5));
    throw std::system_error(err, std::generic_category(),
                            "starting " + options.binary);
  }
}

Process::~Process() {
  if (Running()) {
    ::kill(pid_, SIGKILL);
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    reap(status);
  }
}

void Process::reap(int status) {
  running_ = false;
  if (WIFEXITED(status)) exit_code_ = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) term_signal_ = WTERMSIG(status);
}

bool Process::Running() {
  if (!running_) return false;
  int status = 0;
  // WNOHANG makes this return 0 at once while the child runs, which leaves running_ true.
  pid_t r = ::waitpid(pid_, &status, WNOHANG);
  if (r == pid_) {
    reap(status);
  } else if (r < 0 && errno != EINTR) {
    running_ = false;  // Not our child any more; nothing left to wait for.
  }
  return running_;
}

bool Process::Wait(std::chrono::milliseconds timeout) {
  return testing::PollUntil([&] { return !Running(); }, timeout, kPoll);
}

void Process::Signal(int sig) {
  if (Running()) ::kill(pid_, sig);
}

void Process::Stop(std::chrono::milliseconds grace) {
  Signal(SIGTERM);
  if (Wait(grace)) return;
  Signal(SIGKILL);
  Wait(std::chrono::seconds(30));
}

std::vector<std::string> ReadLines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream buf;
  buf << in.rdbuf();
  std::string data = buf.str();
  std::vector<std::string> lines;
  size_t start = 0;
  // Only text before a line feed is kept: "a\nb\nc" gives a and b.
  for (size_t nl; (nl = data.find('\n', start)) != std::string::npos;
       start = nl + 1) {
    lines.push_back(data.substr(start, nl - start));
  }
  return lines;
}

bool WaitForLines(
    Process& process, const std::string& path,
    const std::function<bool(const std::vector<std::string>&)>& done,
    std::chrono::milliseconds timeout) {
  // A process that has ended writes no more: stop asking once it has.
  bool found = false;
  testing::PollUntil(
      [&] {
        // Asked before reading: in the other order, a child could write its last lines and end
        // between the two steps, and those lines would be missed.
        bool running = process.Running();
        found = done(ReadLines(path));
        return found || !running;
      },
      timeout, kPoll);
  return found;
}

}  // namespace tarnway::e2e
