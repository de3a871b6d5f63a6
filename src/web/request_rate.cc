/*
 * Limits requests with one token bucket per address. No timer refills them: Allow works out what a
 * bucket has earned since its last use, then takes a token. A single mutex guards the table, which
 * makeRoom trims when it is full.
 */
#include "web/request_rate.h"

#include <algorithm>

namespace tarnway::web {

RequestRate::RequestRate(int per_second, Clock now)
    : per_second_(std::max(per_second, 1)),
      capacity_(2.0 * per_second_),
      now_(std::move(now)) {}

double RequestRate::refilled(const Bucket& b,
                             std::chrono::steady_clock::time_point now) const {
  const double seconds = std::chrono::duration<double>(now - b.last).count();
  // Allow reads the clock before it locks, so now can be earlier than b.last; the inner max counts
  // that as no time. At 5 per second, an empty bucket holds 2.5 after half a second and stops at
  // 10.
  return std::min(capacity_, b.tokens + std::max(seconds, 0.0) * per_second_);
}

void RequestRate::makeRoom(std::chrono::steady_clock::time_point now) {
  std::erase_if(buckets_, [&](const auto& entry) {
    // A full bucket is what a new address would get, so forgetting it changes no later answer.
    return refilled(entry.second, now) >= capacity_;
  });
  if (buckets_.size() < kMaxAddresses) return;
  auto oldest = std::min_element(buckets_.begin(), buckets_.end(),
                                 [](const auto& a, const auto& b) {
                                   return a.second.last < b.second.last;
                                 });
  buckets_.erase(oldest);
}

bool RequestRate::Allow(std::string_view ip) {
  const auto now = now_();
  sync::MutexLock lock(mu_);
  auto it = buckets_.find(std::string(ip));
  if (it == buckets_.end()) {
    if (buckets_.size() >= kMaxAddresses) makeRoom(now);
    it = buckets_.emplace(std::string(ip), Bucket{capacity_, now}).first;
  }
  Bucket& b = it->second;
  b.tokens = refilled(b, now);
  b.last = now;
  if (b.tokens < 1.0) return false;
  b.tokens -= 1.0;
  return true;
}

}  // namespace tarnway::web
