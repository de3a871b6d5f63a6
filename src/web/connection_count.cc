// ConnectionCount (see web/connection_count.h).
#include "web/connection_count.h"

namespace tarnway::web {

bool ConnectionCount::TryAdd(const std::string& ip) {
  sync::MutexLock lock(mu_);
  if (total_ >= max_total_) return false;
  size_t& mine = per_address_[ip];
  if (mine >= max_per_address_) {
    if (mine == 0) per_address_.erase(ip);
    return false;
  }
  ++mine;
  ++total_;
  return true;
}

void ConnectionCount::Remove(const std::string& ip) {
  sync::MutexLock lock(mu_);
  auto it = per_address_.find(ip);
  if (it == per_address_.end()) return;
  --total_;
  // Forget the address with its last connection, so the map holds only
  // addresses with connections open.
  if (--it->second == 0) per_address_.erase(it);
}

size_t ConnectionCount::Total() const {
  sync::MutexLock lock(mu_);
  return total_;
}

size_t ConnectionCount::Of(const std::string& ip) const {
  sync::MutexLock lock(mu_);
  auto it = per_address_.find(ip);
  return it == per_address_.end() ? 0 : it->second;
}

}  // namespace tarnway::web
