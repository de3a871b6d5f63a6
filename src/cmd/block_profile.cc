/*
 * Adds up lock waits per call stack in one map and prints the sums as text. Starting empties the
 * map and hooks RecordBlock into the locks; stopping unhooks it but leaves the map for the report
 * and the count. records_mu guards the map, while the running flag is read without it.
 */
#include "cmd/block_profile.h"

#include <execinfo.h>
#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <vector>

#include "attr/location_locks.h"
#include "sync/mutex.h"

namespace tarnway::cmd {

namespace {

// Frames kept per wait; the recording's own two (RecordBlock and the
// LocationLocks step that called it) are left out.
constexpr int kMaxFrames = 32;
constexpr int kOwnFrames = 2;

struct Total {
  uint64_t waits = 0;
  uint64_t nanoseconds = 0;
};

std::atomic<bool> running{false};
sync::Mutex records_mu;
std::map<std::vector<void*>, Total> records GUARDED_BY(records_mu);

}  // namespace

void StartBlockProfile() {
  sync::MutexLock lock(records_mu);
  records.clear();
  running.store(true, std::memory_order_relaxed);
  attr::SetLockWaitHook(&RecordBlock);
}

void StopBlockProfile() {
  attr::SetLockWaitHook(nullptr);
  running.store(false, std::memory_order_relaxed);
}

bool BlockProfileRunning() { return running.load(std::memory_order_relaxed); }

void RecordBlock(std::chrono::nanoseconds waited) {
  if (!running.load(std::memory_order_relaxed)) return;
  void* frames[kMaxFrames + kOwnFrames];
  int n = backtrace(frames, kMaxFrames + kOwnFrames);
  // A walk of fewer than two frames is skipped whole and files under the empty stack: n = 1 gives
  // skip 1, while n = 34 keeps 32.
  int skip = std::min(n, kOwnFrames);
  std::vector<void*> stack(frames + skip, frames + n);

  // Taken only after the stack walk, so that step holds up no other recorder.
  sync::MutexLock lock(records_mu);
  Total& t = records[std::move(stack)];
  ++t.waits;
  // A negative wait counts as 0; cast to unsigned as it is, -1 would add nearly 2^64.
  t.nanoseconds += static_cast<uint64_t>(std::max<int64_t>(waited.count(), 0));
}

std::string BlockProfileText() {
  std::vector<std::pair<std::vector<void*>, Total>> sorted;
  {
    // Just the copy is made under the lock, so sorting and formatting delay no recorder.
    sync::MutexLock lock(records_mu);
    sorted.assign(records.begin(), records.end());
  }
  // Stacks with equal totals keep the map's order.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const auto& a, const auto& b) {
                     return a.second.nanoseconds > b.second.nanoseconds;
                   });
  // Times are in nanoseconds, so one "cycle" is one nanosecond.
  std::string out = "--- contention:\ncycles/second=1000000000\n";
  out += "sampling period=1\n";
  for (const auto& [stack, total] : sorted) {
    fmt::format_to(std::back_inserter(out), "{} {} @", total.nanoseconds,
                   total.waits);
    for (void* pc : stack) fmt::format_to(std::back_inserter(out), " {}", pc);
    out += '\n';
  }
  return out;
}

uint64_t BlockProfileWaits() {
  sync::MutexLock lock(records_mu);
  uint64_t waits = 0;
  for (const auto& [stack, total] : records) waits += total.waits;
  return waits;
}

}  // namespace tarnway::cmd
