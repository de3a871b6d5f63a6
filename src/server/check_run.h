// The reboot's check: the binary that will take over, run as `--check` on
// the same data directory (its environment and working directory are this
// process's), before anything changes. The binary is the open file given,
// so the one checked is the one exec'd even if the path is replaced in
// between. Blocks the calling thread (never an I/O thread) until the check
// ends or its time is up. Thread-safe.
#ifndef TARNWAY_SERVER_CHECK_RUN_H_
#define TARNWAY_SERVER_CHECK_RUN_H_

#include <chrono>
#include <string>
#include <vector>

namespace tarnway::server {

struct CheckResult {
  bool passed = false;
  // Its log, without the time stamps; at most kMaxCheckLines, the last
  // ones kept.
  std::vector<std::string> lines;
  std::string failure;  // why it did not run or did not end, if so
};

inline constexpr size_t kMaxCheckLines = 2000;

// Runs the executable open at `exe_fd` as `<program> --check`, with every
// other descriptor of this process closed in it; a check still running
// after `timeout` is killed and fails.
CheckResult RunCheck(int exe_fd, const std::string& program,
                     std::chrono::nanoseconds timeout);

// The lines of a check's log that tell of a problem, leaving out the
// progress of loading (what every check prints), at most `most`, and the
// closing verdict last.
std::vector<std::string> CheckProblems(const std::vector<std::string>& lines,
                                       size_t most);

}  // namespace tarnway::server

#endif  // TARNWAY_SERVER_CHECK_RUN_H_
