#include "server/signals.h"

#include <pthread.h>
#include <signal.h>
#include <time.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <utility>

#include "log/log.h"
#include "text/strings.h"

namespace tarnway::server {
namespace {

std::atomic<bool> requested{false};

sigset_t shutdownSet() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  return set;
}

const char* signalName(int sig) { return sig == SIGINT ? "SIGINT" : "SIGTERM"; }

// Ends the process without running destructors: threads still serving must
// not see the objects they use destroyed, and nothing unfinished may be
// written (a save in flight leaves only its temporary file).
[[noreturn]] void exitNow() {
  std::fflush(nullptr);
  std::_Exit(1);
}

void watch(std::function<void()> on_first, std::chrono::nanoseconds deadline) {
  const sigset_t set = shutdownSet();
  int sig = 0;
  while (sigwait(&set, &sig) != 0) {
  }
  requested.store(true);
  log::Printf("Received {}, shutting down.", signalName(sig));
  if (on_first) on_first();

  const auto secs = std::chrono::duration_cast<std::chrono::seconds>(deadline);
  timespec left{static_cast<time_t>(secs.count()),
                static_cast<long>((deadline - secs).count())};
  for (;;) {
    const auto start = std::chrono::steady_clock::now();
    siginfo_t info{};
    int got = sigtimedwait(&set, &info, &left);
    if (got > 0) {
      log::Printf("Received {} again, exiting at once.", signalName(got));
      exitNow();
    }
    if (errno == EAGAIN) {
      log::Printf("Shutdown did not finish within {}, exiting at once.",
                  text::DurationString(deadline));
      exitNow();
    }
    // Interrupted: wait out what is left of the deadline.
    auto spent = std::chrono::steady_clock::now() - start;
    auto rest =
        std::chrono::nanoseconds(left.tv_sec * 1'000'000'000LL + left.tv_nsec) -
        std::chrono::duration_cast<std::chrono::nanoseconds>(spent);
    if (rest.count() < 0) rest = std::chrono::nanoseconds(0);
    left.tv_sec = static_cast<time_t>(rest.count() / 1'000'000'000LL);
    left.tv_nsec = static_cast<long>(rest.count() % 1'000'000'000LL);
  }
}

}  // namespace

void BlockShutdownSignals() {
  const sigset_t set = shutdownSet();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void WatchShutdownSignals(std::function<void()> on_first,
                          std::chrono::nanoseconds deadline) {
  std::thread(watch, std::move(on_first), deadline).detach();
}

bool ShutdownRequested() { return requested.load(); }

}  // namespace tarnway::server
