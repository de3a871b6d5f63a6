/*
 * Keeps a failure count and the time of the last failure for each address in one map under a
 * mutex. Wait turns them into the time still to pass and drops an entry that has expired; Failed
 * adds to them, making room first when the address is new.
 */
#include "frontend/login_limits.h"

#include <algorithm>

namespace tarnway::frontend {

std::chrono::seconds LoginThrottle::Wait(std::string_view address) {
  if (address.empty()) return std::chrono::seconds(0);
  sync::MutexLock lock(mu_);
  auto it = addresses_.find(address);
  if (it == addresses_.end()) return std::chrono::seconds(0);
  const auto now = now_();
  const Entry& e = it->second;
  if (now - e.last > kAddressWindow) {
    addresses_.erase(it);
    return std::chrono::seconds(0);
  }
  if (e.failures < kAddressFailures) return std::chrono::seconds(0);
  // With the tenth failure at second 100, a call at 110 gives 20 seconds and one at 129.5 gives 1.
  auto left = e.last + kAddressPause - now;
  if (left <= std::chrono::steady_clock::duration::zero())
    return std::chrono::seconds(0);
  // Rounded up: "wait 0 seconds" would be no answer.
  return std::chrono::ceil<std::chrono::seconds>(left);
}

void LoginThrottle::Failed(std::string_view address) {
  if (address.empty()) return;
  sync::MutexLock lock(mu_);
  const auto now = now_();
  auto it = addresses_.find(address);
  if (it == addresses_.end()) {
    makeRoom(now);
    it = addresses_.emplace(std::string(address), Entry{}).first;
  } else if (now - it->second.last > kAddressWindow) {
    // The increment below makes this failure the first of a new run.
    it->second.failures = 0;
  }
  ++it->second.failures;
  it->second.last = now;
}

void LoginThrottle::makeRoom(std::chrono::steady_clock::time_point now) {
  if (addresses_.size() < kMaxAddresses) return;
  std::erase_if(addresses_, [&](const auto& entry) {
    return now - entry.second.last > kAddressWindow;
  });
  // Only when no entry had expired does the oldest one, still counting, have to go.
  if (addresses_.size() < kMaxAddresses) return;
  auto oldest = std::min_element(addresses_.begin(), addresses_.end(),
                                 [](const auto& a, const auto& b) {
                                   return a.second.last < b.second.last;
                                 });
  addresses_.erase(oldest);
}

LoginThrottle& Throttle() {
  static LoginThrottle* throttle = new LoginThrottle;
  return *throttle;
}

}  // namespace tarnway::frontend
