// RequestRate: the per-address limit on HTTP requests (the page, its files,
// /metrics), apart from the game's connection quota, which counts sessions.
// Each address has a bucket of 2 x per_second requests that refills at
// per_second a second: a page load's burst passes, a flood gets 429. At most
// kMaxAddresses buckets are kept; a full one (an address quiet long enough)
// is forgotten first. Thread-safe: sessions on every I/O thread ask.
#ifndef TARNWAY_WEB_REQUEST_RATE_H_
#define TARNWAY_WEB_REQUEST_RATE_H_

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "sync/mutex.h"
#include "sync/thread_annotations.h"

namespace tarnway::web {

class RequestRate {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  static constexpr size_t kMaxAddresses = 4096;

  // per_second at least 1.
  explicit RequestRate(int per_second,
                       Clock now = std::chrono::steady_clock::now);

  // Counts one request from ip: false when its bucket is empty (answer 429).
  bool Allow(std::string_view ip);

 private:
  struct Bucket {
    double tokens;
    std::chrono::steady_clock::time_point last;
  };
  // Makes room for one more address: the full buckets go, or else the one
  // used longest ago.
  void makeRoom(std::chrono::steady_clock::time_point now) REQUIRES(mu_);
  double refilled(const Bucket& b,
                  std::chrono::steady_clock::time_point now) const;

  const double per_second_;
  const double capacity_;
  Clock now_;
  sync::Mutex mu_;
  std::unordered_map<std::string, Bucket> buckets_ GUARDED_BY(mu_);
};

}  // namespace tarnway::web

#endif  // TARNWAY_WEB_REQUEST_RATE_H_
