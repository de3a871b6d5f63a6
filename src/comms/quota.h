// AddressQuota: the per-address connection limit of the listener. It remembers,
// per remote IP address, the expiry times of up to four recent connections in a
// Ring and refuses a fifth within the window. Used only by the listener's
// thread, so it has no lock. Time is injected, for tests.
#ifndef TARNWAY_COMMS_QUOTA_H_
#define TARNWAY_COMMS_QUOTA_H_

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

#include "comms/ring.h"

namespace tarnway::comms {

// The current time as nanoseconds since the Unix epoch.
using Now = std::function<int64_t()>;

// The system clock as a Now.
int64_t SystemNow();

class AddressQuota {
 public:
  // window 0 turns quotas off; stats 0 turns the statistics line off.
  AddressQuota(Now now, std::chrono::nanoseconds window,
               std::chrono::nanoseconds timeout,
               std::chrono::nanoseconds stats);

  // True when this connection from ip is over quota and must be refused.
  bool Quota(const std::string& ip);
  // Drops addresses whose newest entry has expired and logs the statistics
  // line when it is due.
  void CacheSweep();
  bool Enabled() const { return window_ != 0; }

  // For tests and diagnostics: the ring of an address (empty when unknown)
  // and the number of addresses remembered.
  Ring RingOf(const std::string& ip) const;
  size_t Size() const { return cache_.size(); }

 private:
  Now now_;
  std::unordered_map<std::string, Ring> cache_;
  int64_t window_;
  int64_t timeout_;
  int64_t stats_;
  int64_t sweep_due_;
  int64_t stats_due_;
};

}  // namespace tarnway::comms

#endif  // TARNWAY_COMMS_QUOTA_H_
