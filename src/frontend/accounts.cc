/*
 * Maps each stem in use to its seat, entered as null and filled in later, and counts removals per
 * hash stripe under the same mutex, so a login can tell whether its file read is stale.
 */
#include "frontend/accounts.h"

#include <functional>
#include <string_view>
#include <utility>

namespace tarnway::frontend {

size_t AccountSet::stripe(std::string_view stem) {
  return std::hash<std::string_view>{}(stem) % kStripes;
}

bool AccountSet::InUseHeld(std::string_view stem) const {
  return stems_.find(stem) != stems_.end();
}

void AccountSet::AddHeld(std::string stem) {
  stems_.emplace(std::move(stem), nullptr);
}

bool AccountSet::TryAdd(std::string stem) {
  sync::MutexLock lock(mu_);
  return stems_.emplace(std::move(stem), nullptr).second;
}

void AccountSet::Remove(std::string_view stem) {
  // A front end that never logged in, or was taken over, closes with an empty stem.
  if (stem.empty()) return;
  sync::MutexLock lock(mu_);
  auto it = stems_.find(stem);
  if (it == stems_.end()) return;
  stems_.erase(it);
  // Counted under the lock that erases, so a login whose TryAdd then succeeds sees the new count.
  ++releases_[stripe(stem)];
}

uint64_t AccountSet::Releases(std::string_view stem) {
  sync::MutexLock lock(mu_);
  return releases_[stripe(stem)];
}

bool AccountSet::InUse(std::string_view stem) {
  sync::MutexLock lock(mu_);
  return InUseHeld(stem);
}

std::shared_ptr<Seat> AccountSet::SeatOf(std::string_view stem) {
  sync::MutexLock lock(mu_);
  auto it = stems_.find(stem);
  // Null also means in use but not yet seated.
  return it == stems_.end() ? nullptr : it->second;
}

void AccountSet::SetSeat(std::string_view stem, std::shared_ptr<Seat> seat) {
  sync::MutexLock lock(mu_);
  auto it = stems_.find(stem);
  // An absent stem is not inserted, so filing a seat never marks an account as in use.
  if (it != stems_.end()) it->second = std::move(seat);
}

AccountSet& Accounts() {
  static AccountSet* set = new AccountSet;  // never destroyed: threads may
                                            // still close at exit
  return *set;
}

}  // namespace tarnway::frontend
