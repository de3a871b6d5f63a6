// Limits on guessing passwords. A connection is closed after its third wrong
// password (kWrongPerConnection, counted by the front end); an address that
// keeps failing is slowed: once it has failed kAddressFailures times with no
// more than kAddressWindow between one failure and the next, its next
// password is checked only kAddressPause after its last failure, and an
// earlier one is refused unchecked. An address is forgotten after
// kAddressWindow without failures. At most kMaxAddresses are kept; the one
// that failed longest ago makes room. Thread-safe.
#ifndef TARNWAY_FRONTEND_LOGIN_LIMITS_H_
#define TARNWAY_FRONTEND_LOGIN_LIMITS_H_

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "sync/mutex.h"

namespace tarnway::frontend {

inline constexpr int kWrongPerConnection = 3;
inline constexpr int kAddressFailures = 10;
inline constexpr std::chrono::minutes kAddressWindow{15};
inline constexpr std::chrono::seconds kAddressPause{30};
inline constexpr size_t kMaxAddresses = 4096;

class LoginThrottle {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  explicit LoginThrottle(Clock now = std::chrono::steady_clock::now)
      : now_(std::move(now)) {}

  // How long the address must still wait before a password of it is
  // checked; zero when it may try now (always for an empty address).
  std::chrono::seconds Wait(std::string_view address);
  // A wrong password (or an unknown account ID) from the address.
  void Failed(std::string_view address);

 private:
  struct Entry {
    int failures = 0;
    std::chrono::steady_clock::time_point last;
  };
  void makeRoom(std::chrono::steady_clock::time_point now) REQUIRES(mu_);

  Clock now_;
  sync::Mutex mu_;
  std::map<std::string, Entry, std::less<>> addresses_ GUARDED_BY(mu_);
};

// The process's throttle.
LoginThrottle& Throttle();

}  // namespace tarnway::frontend

#endif  // TARNWAY_FRONTEND_LOGIN_LIMITS_H_
