/*
 * Counts up atomically and spells each number in base 36.
 */
#include "attr/internal/uid.h"

#include <algorithm>
#include <atomic>

namespace tarnway::attr::internal {
namespace {

std::atomic<uint64_t> next_uid{0};

}  // namespace

std::string UIDText(uint64_t n) {
  static constexpr char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::string digits;
  // The body runs once even for 0, giving "0"; 36 yields digits "01", reversed below to "10".
  do {
    digits.push_back(kDigits[n % 36]);
    n /= 36;
  } while (n != 0);
  std::reverse(digits.begin(), digits.end());
  return "#UID-" + digits;
}

std::string NextUID() {
  return UIDText(next_uid.fetch_add(1, std::memory_order_relaxed));
}

}  // namespace tarnway::attr::internal
