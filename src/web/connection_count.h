// ConnectionCount: how many HTTP connections are open, in all and per
// remote address, with a limit on each, so that neither one address nor all
// of them together can hold more than their share of the web listener.
// Thread-safe: connections open on the acceptor's thread and close on their
// own.
#ifndef TARNWAY_WEB_CONNECTION_COUNT_H_
#define TARNWAY_WEB_CONNECTION_COUNT_H_

#include <cstddef>
#include <string>
#include <unordered_map>

#include "sync/mutex.h"
#include "sync/thread_annotations.h"

namespace tarnway::web {

class ConnectionCount {
 public:
  ConnectionCount(size_t max_total, size_t max_per_address)
      : max_total_(max_total), max_per_address_(max_per_address) {}

  // Counts one more connection from ip, or returns false (and counts
  // nothing) when that would pass either limit.
  bool TryAdd(const std::string& ip);
  // Uncounts one connection from ip, which TryAdd counted.
  void Remove(const std::string& ip);

  size_t Total() const;
  size_t Of(const std::string& ip) const;

 private:
  const size_t max_total_;
  const size_t max_per_address_;
  mutable sync::Mutex mu_;
  size_t total_ GUARDED_BY(mu_) = 0;
  std::unordered_map<std::string, size_t> per_address_ GUARDED_BY(mu_);
};

}  // namespace tarnway::web

#endif  // TARNWAY_WEB_CONNECTION_COUNT_H_
