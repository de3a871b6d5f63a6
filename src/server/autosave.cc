/*
 * Saves players in rounds on a background thread: run takes a fresh list, sleeps until each
 * player's turn and passes the player to save_. The mutex covers just the stop flag and the count,
 * so Stop can raise the flag during a save; it also wakes a sleeping run, which then returns.
 */
#include "server/autosave.h"

#include <memory>
#include <utility>
#include <vector>

#include "cmd/save.h"
#include "log/log.h"
#include "stats/player_list.h"
#include "text/strings.h"

namespace tarnway::server {
namespace {

has::ThingList playersInGame() {
  has::ThingList out;
  for (const auto& p : stats::Players().Things(nullptr)) {
    // The list hands out read-only handles; saving runs a command for the
    // player, as its own connection would.
    out.push_back(std::const_pointer_cast<has::Thing>(p));
  }
  return out;
}

}  // namespace

std::chrono::steady_clock::time_point SaveDue(
    std::chrono::steady_clock::time_point start,
    std::chrono::nanoseconds period, size_t i, size_t n) {
  // An empty round lasts a whole period, and n = 0 never reaches the divisions.
  if (n == 0) return start + period;
  const int64_t p = period.count();
  const int64_t steps = static_cast<int64_t>(n);
  const int64_t k = static_cast<int64_t>(i) + 1;
  // (p * k) / n without forming p * k.
  const int64_t offset = p / steps * k + p % steps * k / steps;
  // Quotient and remainder are scaled apart: a period of 10 with n = 4 and i = 1 gives 2 * 2 + 2 *
  // 2 / 4 = 5, and i = 3 gives exactly 10.
  return start + std::chrono::nanoseconds(offset);
}

AutoSave::AutoSave(std::chrono::nanoseconds period, ListFn list, SaveFn save)
    : period_(period),
      list_(list ? std::move(list) : ListFn(playersInGame)),
      save_(save ? std::move(save) : SaveFn(cmd::SaveQuietly)) {}

AutoSave::~AutoSave() { Stop(); }

void AutoSave::Start() {
  if (period_.count() <= 0) {
    log::Printf("Autosave is off.");
    return;
  }
  if (thread_.joinable()) {
    sync::MutexLock lock(mu_);
    if (!stopping_) return;
  }
  if (thread_.joinable()) thread_.join();
  {
    sync::MutexLock lock(mu_);
    // Cleared before the thread exists, or run would return at its first sleep after a restart.
    stopping_ = false;
  }
  log::Printf("Autosave every {}.", text::DurationString(period_));
  thread_ = std::thread([this] { run(); });
}

void AutoSave::Stop() {
  {
    sync::MutexLock lock(mu_);
    stopping_ = true;
  }
  wake_.SignalAll();
  if (thread_.joinable()) thread_.join();
}

size_t AutoSave::Saved() const {
  sync::MutexLock lock(mu_);
  return saved_;
}

bool AutoSave::sleepUntil(std::chrono::steady_clock::time_point due) {
  sync::MutexLock lock(mu_);
  wake_.WaitUntil(lock, due, [this] {
    mu_.AssertHeld();
    return stopping_;
  });
  return !stopping_;
}

void AutoSave::run() {
  for (;;) {
    const auto start = std::chrono::steady_clock::now();
    // Weak handles: a player who leaves during the round is not kept.
    std::vector<std::weak_ptr<has::Thing>> round;
    for (const has::ThingPtr& p : list_()) round.push_back(p);
    if (round.empty() && !sleepUntil(SaveDue(start, period_, 0, 0))) return;
    for (size_t i = 0; i < round.size(); ++i) {
      // Due times count from the round's start, so after a slow save the overdue ones follow
      // without a pause.
      if (!sleepUntil(SaveDue(start, period_, i, round.size()))) return;
      // The strong handle keeps the player alive during the save; a failed save is neither counted
      // nor retried in this round.
      has::ThingPtr player = round[i].lock();
      if (!player || !save_(player)) continue;
      sync::MutexLock lock(mu_);
      ++saved_;
    }
  }
}

}  // namespace tarnway::server
