#include "comms/quota.h"

#include <limits>
#include <utility>

#include "log/log.h"

namespace tarnway::comms {
namespace {

// a + b held to the int64_t range: a window or time-out of centuries in the
// configuration means "for ever", not a time in the past.
int64_t later(int64_t a, int64_t b) {
  int64_t sum = 0;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  return b > 0 ? std::numeric_limits<int64_t>::max()
               : std::numeric_limits<int64_t>::min();
}

}  // namespace

int64_t SystemNow() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

AddressQuota::AddressQuota(Now now, std::chrono::nanoseconds window,
                           std::chrono::nanoseconds timeout,
                           std::chrono::nanoseconds stats)
    : now_(std::move(now)),
      window_(window.count()),
      timeout_(timeout.count()),
      stats_(stats.count()) {
  int64_t t = now_();
  sweep_due_ = later(t, window_);
  stats_due_ = later(t, stats_);
}

bool AddressQuota::Quota(const std::string& ip) {
  if (window_ == 0) return false;
  int64_t now = now_();
  Ring& r = cache_[ip];
  while (!r.Empty() && r.Last() < now) r.Popd();
  bool refuse = r.Full();
  if (refuse) {
    if (timeout_ != 0) {
      // Equal ends mark an address already refused: its release time stays.
      if (r.First() != r.Last()) {
        r.FirstReplace(later(now, timeout_));
        r.LastReplace(later(now, timeout_));
      }
    } else {
      // Every refused attempt pushes the release a whole window further.
      r.FirstReplace(later(now, window_));
      r.LastReplace(later(now, window_));
    }
  } else {
    r.Unshift(later(now, window_));
  }
  if (!refuse && sweep_due_ < now) CacheSweep();
  return refuse;
}

void AddressQuota::CacheSweep() {
  size_t entries = cache_.size();
  int64_t now = now_();
  size_t evicted = 0;
  size_t over = 0;
  for (auto it = cache_.begin(); it != cache_.end();) {
    const Ring& r = it->second;
    if (r.First() < now) {
      it = cache_.erase(it);
      ++evicted;
      continue;
    }
    if (r.Full() && r.First() == r.Last()) ++over;
    ++it;
  }
  if (stats_ != 0 && stats_due_ < now) {
    log::Printf("quota: {} entries [{} evicted, {} over quota, {} recent]",
                entries, evicted, over, entries - evicted - over);
    stats_due_ = later(now, stats_);
  }
  sweep_due_ = later(later(now, window_), window_);
}

Ring AddressQuota::RingOf(const std::string& ip) const {
  auto it = cache_.find(ip);
  return it == cache_.end() ? Ring{} : it->second;
}

}  // namespace tarnway::comms
