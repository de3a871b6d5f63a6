/*
 * Counts down to a shutdown on a detached thread and warns everyone connected on the way.
 * StartCountdown raises the generation, records the end and hands both to count(), which sleeps
 * from notice to notice and finally calls runAction(). CancelCountdown raises the generation
 * again, and a thread whose number no longer matches leaves without acting. They share one State,
 * whose mutex is released before messages go out or the action runs.
 */
#include "admin/countdown.h"

#include <thread>
#include <utility>

#include "admin/connections.h"
#include "admin/duration.h"
#include "log/log.h"
#include "sync/mutex.h"

namespace tarnway::admin {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::seconds;

constexpr seconds kNotices[] = {seconds(300), seconds(60), seconds(10)};

struct State {
  sync::Mutex mu;
  sync::CondVar changed;
  std::function<void()> action GUARDED_BY(mu);
  bool counting GUARDED_BY(mu) = false;
  uint64_t generation GUARDED_BY(mu) = 0;  // a new count or a cancel
  Clock::time_point end GUARDED_BY(mu);
};

State& state() {
  // Never deleted, so the detached thread can still lock it while the process exits.
  static State* s = new State;
  return *s;
}

void runAction() {
  std::function<void()> action;
  {
    State& s = state();
    sync::MutexLock lock(s.mu);
    // Copied so that the action runs unlocked and may itself call functions that take this mutex.
    action = s.action;
  }
  log::Printf("#SHUTDOWN: the countdown has ended, shutting down");
  if (action) action();
}

// The countdown's thread: tells each notice when it is due, then ends the
// server, unless the generation changed (cancelled) meanwhile.
void count(uint64_t generation, Clock::time_point end, std::string reason,
           std::vector<seconds> notices) {
  State& s = state();
  // Starts at 1 because StartCountdown tells notices[0] itself; the last round waits for the end.
  // A delay of 90 s wakes with 60 s, 10 s and 0 s left.
  for (size_t i = 1; i <= notices.size(); ++i) {
    const Clock::time_point at = i < notices.size() ? end - notices[i] : end;
    {
      sync::MutexLock lock(s.mu);
      // Tests the generation, not counting: after a cancel and a quick restart counting is true
      // again.
      bool changed = s.changed.WaitUntil(lock, at, [&] {
        s.mu.AssertHeld();
        return s.generation != generation;
      });
      if (changed) return;
      // Cleared under the lock that checked the generation, so a later cancel returns false.
      if (i == notices.size()) s.counting = false;
    }
    if (i < notices.size()) TellEveryone(CountdownNotice(notices[i], reason));
  }
  runAction();
}

}  // namespace

void SetShutdownAction(std::function<void()> action) {
  State& s = state();
  sync::MutexLock lock(s.mu);
  s.action = std::move(action);
}

std::vector<seconds> NoticeTimes(seconds delay) {
  std::vector<seconds> out{delay};
  // Strictly shorter: a delay of 60 s gives 60 and 10, not 60 twice.
  for (seconds n : kNotices)
    if (n < delay) out.push_back(n);
  return out;
}

std::string CountdownNotice(seconds left, const std::string& reason) {
  std::string out = "\n\x1b[31mThe server shuts down in " + DurationText(left);
  if (!reason.empty()) out += ": " + reason;
  out += ".\x1b[0m\n";
  return out;
}

bool StartCountdown(seconds delay, std::string reason, std::string by) {
  State& s = state();
  if (delay.count() <= 0) {
    {
      sync::MutexLock lock(s.mu);
      if (s.counting) return false;
    }
    log::Printf("#SHUTDOWN by {}{}{}", by, reason.empty() ? "" : ": ", reason);
    runAction();
    return true;
  }
  uint64_t generation;
  Clock::time_point end;
  {
    sync::MutexLock lock(s.mu);
    if (s.counting) return false;
    s.counting = true;
    generation = ++s.generation;
    end = Clock::now() + delay;
    s.end = end;
  }
  log::Printf("#SHUTDOWN by {} in {}{}{}", by, DurationText(delay),
              reason.empty() ? "" : ": ", reason);
  std::vector<seconds> notices = NoticeTimes(delay);
  TellEveryone(CountdownNotice(delay, reason));
  std::thread(count, generation, end, std::move(reason), std::move(notices))
      .detach();
  return true;
}

bool CancelCountdown() {
  State& s = state();
  {
    sync::MutexLock lock(s.mu);
    if (!s.counting) return false;
    s.counting = false;
    ++s.generation;
  }
  // Wakes the thread now instead of at its next notice.
  s.changed.SignalAll();
  return true;
}

void TellEveryoneCancelled() {
  TellEveryone("\n\x1b[32mThe shutdown has been cancelled.\x1b[0m\n");
}

std::optional<seconds> CountdownLeft() {
  State& s = state();
  sync::MutexLock lock(s.mu);
  if (!s.counting) return std::nullopt;
  // Rounded up, so 9.2 s left reads as 10.
  auto left = std::chrono::ceil<seconds>(s.end - Clock::now());
  return left.count() < 0 ? seconds(0) : left;
}

}  // namespace tarnway::admin
