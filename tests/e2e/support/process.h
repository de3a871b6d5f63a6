// Runs a program as a child process for end-to-end tests: with its own
// environment on top of the test's, a working directory, and standard output
// and error sent to files, so tests can read what the server logged while it
// runs. A Process belongs to the test thread that started it.
#ifndef TARNWAY_E2E_SUPPORT_PROCESS_H_
#define TARNWAY_E2E_SUPPORT_PROCESS_H_

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tarnway::e2e {

struct ProcessOptions {
  std::string binary;             // path of the program
  std::vector<std::string> args;  // arguments after the program name
  // Changes to the test's own environment: a value sets the variable,
  // std::nullopt removes it.
  std::map<std::string, std::optional<std::string>> env;
  std::string working_dir;  // empty: the test's working directory
  std::string stdout_path;  // empty: /dev/null
  std::string stderr_path;  // empty: /dev/null
};

class Process {
 public:
  // Starts the program; throws std::system_error when it cannot be started
  // (including when the program cannot be executed).
  explicit Process(const ProcessOptions& options);
  // Kills (SIGKILL) and reaps the child if it is still running.
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  pid_t Pid() const { return pid_; }

  // True until the child has ended; reaps it once it has.
  bool Running();

  // Waits up to `timeout` for the child to end; true when it has.
  bool Wait(std::chrono::milliseconds timeout);

  // Sends a signal if the child is still running.
  void Signal(int sig);

  // Asks the child to end with SIGTERM, waits up to `grace`, then kills it
  // with SIGKILL and waits for it.
  void Stop(std::chrono::milliseconds grace = std::chrono::seconds(5));

  // How the child ended: its exit code, or the signal that ended it. Both
  // empty while it runs.
  std::optional<int> ExitCode() const { return exit_code_; }
  std::optional<int> TermSignal() const { return term_signal_; }

 private:
  void reap(int status);

  pid_t pid_ = -1;
  bool running_ = false;
  std::optional<int> exit_code_;
  std::optional<int> term_signal_;
};

// The complete lines of a file (each without its line feed); a last line
// still being written is left out. A missing file gives no lines.
std::vector<std::string> ReadLines(const std::string& path);

// Polls the file at `path` until `done` accepts its lines, the process has
// ended (its last lines are checked once more) or `timeout` passes. Returns
// whether `done` accepted the lines.
bool WaitForLines(
    Process& process, const std::string& path,
    const std::function<bool(const std::vector<std::string>&)>& done,
    std::chrono::milliseconds timeout = std::chrono::seconds(30));

}  // namespace tarnway::e2e

#endif  // TARNWAY_E2E_SUPPORT_PROCESS_H_
