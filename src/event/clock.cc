#include "event/clock.h"

#include <atomic>
#include <utility>
#include <vector>

#include "sync/mutex.h"

namespace tarnway::event {
namespace {

std::atomic<Clock*> installed{nullptr};

// Leaked, like everything the scheduler thread touches, so it stays valid
// while the process exits.
RealClock& realClock() {
  static RealClock* clock = new RealClock;
  return *clock;
}

struct Listeners {
  sync::Mutex mu;
  std::vector<std::function<void()>> wake GUARDED_BY(mu);
};

// Leaked on purpose: scheduler threads may still use it while the process
// exits.
Listeners& listeners() {
  static Listeners* l = new Listeners;
  return *l;
}

}  // namespace

Clock& GetClock() {
  Clock* c = installed.load(std::memory_order_acquire);
  return c != nullptr ? *c : realClock();
}

void SetClockForTest(Clock* clock) {
  installed.store(clock, std::memory_order_release);
  NotifyTimeJumped();
}

void AddTimeListener(std::function<void()> wake) {
  Listeners& l = listeners();
  sync::MutexLock lock(l.mu);
  l.wake.push_back(std::move(wake));
}

void NotifyTimeJumped() {
  Listeners& l = listeners();
  sync::MutexLock lock(l.mu);
  for (auto& wake : l.wake) wake();
}

}  // namespace tarnway::event
