#include "event/clock.h"

#include <atomic>
#include <map>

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
  uint64_t next GUARDED_BY(mu) = 1;
  std::map<uint64_t, std::function<void()>> wake GUARDED_BY(mu);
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

uint64_t AddTimeListener(std::function<void()> wake) {
  Listeners& l = listeners();
  sync::MutexLock lock(l.mu);
  uint64_t id = l.next++;
  l.wake.emplace(id, std::move(wake));
  return id;
}

void RemoveTimeListener(uint64_t id) {
  Listeners& l = listeners();
  sync::MutexLock lock(l.mu);
  l.wake.erase(id);
}

void NotifyTimeJumped() {
  Listeners& l = listeners();
  sync::MutexLock lock(l.mu);
  for (auto& [id, wake] : l.wake) wake();
}

}  // namespace tarnway::event
