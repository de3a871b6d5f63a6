#include "frontend/accounts.h"

#include <cassert>
#include <utility>

namespace tarnway::frontend {

bool AccountSet::InUseHeld(const Held& held, std::string_view stem) const {
  assert(held.owns_lock() && held.mutex() == &mu_);
  (void)held;
  return stems_.find(stem) != stems_.end();
}

void AccountSet::AddHeld(const Held& held, std::string stem) {
  assert(held.owns_lock() && held.mutex() == &mu_);
  (void)held;
  stems_.emplace(std::move(stem), nullptr);
}

bool AccountSet::TryAdd(std::string stem) {
  std::lock_guard<std::mutex> lock(mu_);
  return stems_.emplace(std::move(stem), nullptr).second;
}

void AccountSet::Remove(std::string_view stem) {
  if (stem.empty()) return;
  std::lock_guard<std::mutex> lock(mu_);
  auto it = stems_.find(stem);
  if (it != stems_.end()) stems_.erase(it);
}

bool AccountSet::InUse(std::string_view stem) {
  std::lock_guard<std::mutex> lock(mu_);
  return stems_.find(stem) != stems_.end();
}

std::shared_ptr<Seat> AccountSet::SeatOf(std::string_view stem) {
  std::lock_guard<std::mutex> lock(mu_);
  auto it = stems_.find(stem);
  return it == stems_.end() ? nullptr : it->second;
}

void AccountSet::SetSeat(std::string_view stem, std::shared_ptr<Seat> seat) {
  std::lock_guard<std::mutex> lock(mu_);
  auto it = stems_.find(stem);
  if (it != stems_.end()) it->second = std::move(seat);
}

void AccountSet::SetSeatHeld(const Held& held, std::string_view stem,
                             std::shared_ptr<Seat> seat) {
  assert(held.owns_lock() && held.mutex() == &mu_);
  (void)held;
  auto it = stems_.find(stem);
  if (it != stems_.end()) it->second = std::move(seat);
}

AccountSet& Accounts() {
  static AccountSet* set = new AccountSet;  // never destroyed: threads may
                                            // still close at exit
  return *set;
}

}  // namespace tarnway::frontend
