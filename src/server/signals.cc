#include "server/signals.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <utility>

#include "log/log.h"
#include "server/data_lock.h"
#include "text/strings.h"

namespace tarnway::server {
namespace {

std::atomic<bool> requested{false};
// The write end, for the handler; -1 until installed.
std::atomic<int> signal_pipe{-1};
// The read end, for the watcher; main's thread only.
int signal_read_end = -1;

void onSignal(int sig) {
  const int saved = errno;
  const unsigned char byte = static_cast<unsigned char>(sig);
  int fd = signal_pipe.load(std::memory_order_relaxed);
  if (fd >= 0) {
    // A full pipe already holds enough signals to act on.
    [[maybe_unused]] ssize_t n = ::write(fd, &byte, 1);
  }
  errno = saved;
}

// What RequestShutdown writes: no signal has this number.
constexpr unsigned char kAsked = 255;

const char* signalName(int sig) {
  if (sig == kAsked) return "#SHUTDOWN";
  if (sig == SIGHUP) return "SIGHUP";
  return sig == SIGINT ? "SIGINT" : "SIGTERM";
}

// Set before the watcher starts; read only by it.
std::function<void()>* const on_reboot = new std::function<void()>;

// Ends the process without running destructors: threads still serving must
// not see the objects they use destroyed, and nothing unfinished is left
// half-written (a save in flight leaves only its temporary file, which the
// next start removes).
[[noreturn]] void exitNow() {
  ReleaseDataLock();
  std::fflush(nullptr);
  std::_Exit(1);
}

// The next signal within `timeout` (negative: no limit), or 0.
int nextSignal(int fd, std::chrono::milliseconds timeout) {
  const auto until = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    int wait_ms = -1;
    if (timeout.count() >= 0) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          until - std::chrono::steady_clock::now());
      if (left.count() < 0) return 0;
      wait_ms = static_cast<int>(left.count());
    }
    pollfd p{fd, POLLIN, 0};
    int ready = ::poll(&p, 1, wait_ms);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return 0;
    unsigned char byte = 0;
    ssize_t n = ::read(fd, &byte, 1);
    if (n == 1) return byte;
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    return 0;
  }
}

void watch(int fd, std::function<void()> on_first,
           std::chrono::nanoseconds deadline) {
  int sig = 0;
  while (sig == 0 || sig == SIGHUP) {
    if (sig == SIGHUP) {
      if (*on_reboot) {
        log::Printf("Received SIGHUP, rebooting.");
        (*on_reboot)();
      } else {
        log::Printf("Received SIGHUP, ignored: no reboot is possible.");
      }
    }
    sig = nextSignal(fd, std::chrono::milliseconds(-1));
  }
  requested.store(true);
  log::Printf("Received {}, shutting down.", signalName(sig));
  if (on_first) on_first();

  const auto limit =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline);
  const auto until = std::chrono::steady_clock::now() + limit;
  int again = nextSignal(fd, limit);
  // A reboot asked for while shutting down is not one to end at once for.
  while (again == SIGHUP) {
    log::Printf("Received SIGHUP while shutting down, ignored.");
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        until - std::chrono::steady_clock::now());
    // A negative wait would be no limit at all.
    again = left.count() > 0 ? nextSignal(fd, left) : 0;
  }
  if (again != 0) {
    log::Printf("Received {} again, exiting at once.", signalName(again));
  } else {
    log::Printf("Shutdown did not finish within {}, exiting at once.",
                text::DurationString(deadline));
  }
  exitNow();
}

}  // namespace

void InstallShutdownSignals() {
  if (signal_read_end >= 0) return;
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
    log::Printf("Cannot watch for shutdown signals: {}", std::strerror(errno));
    return;
  }
  signal_read_end = fds[0];
  signal_pipe.store(fds[1]);
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGTERM, &action, nullptr);
  ::sigaction(SIGINT, &action, nullptr);
  ::sigaction(SIGHUP, &action, nullptr);
}

void SetRebootSignal(std::function<void()> on_hup) {
  *on_reboot = std::move(on_hup);
}

void WatchShutdownSignals(std::function<void()> on_first,
                          std::chrono::nanoseconds deadline) {
  InstallShutdownSignals();
  if (signal_read_end < 0) return;
  // A signal that came since the handlers were installed waits in the pipe.
  std::thread(watch, signal_read_end, std::move(on_first), deadline).detach();
}

bool ShutdownRequested() { return requested.load(); }

void RequestShutdown() {
  int fd = signal_pipe.load(std::memory_order_relaxed);
  if (fd < 0) return;
  const unsigned char byte = kAsked;
  [[maybe_unused]] ssize_t n = ::write(fd, &byte, 1);
}

}  // namespace tarnway::server
