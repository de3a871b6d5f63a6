#include "comms/memory_trim.h"

#include <algorithm>
#include <boost/asio/post.hpp>
#include <memory>
#include <utility>

#include "alloc/release.h"
#include "log/log.h"
#include "text/strings.h"

namespace tarnway::comms {

MemoryTrim::MemoryTrim(IoPool& pool, std::chrono::nanoseconds period,
                       uint64_t threshold, std::function<uint64_t()> free_bytes,
                       Offload offload)
    : pool_(pool),
      period_(period),
      threshold_(threshold),
      free_bytes_(free_bytes ? std::move(free_bytes) : alloc::CachedFreeBytes),
      offload_(std::move(offload)),
      timer_(pool.At(0)) {}

void MemoryTrim::Start() {
  boost::asio::post(pool_.At(0), [this] { arm(); });
}

void MemoryTrim::Stop() {
  stopped_.store(true, std::memory_order_relaxed);
  // The timer belongs to loop 0: cancel it there, so a pool let run out of
  // work (IoPool::Release) is not kept alive by the next look.
  boost::asio::post(pool_.At(0), [this] { timer_.cancel(); });
}

void MemoryTrim::arm() {
  if (stopped_.load(std::memory_order_relaxed)) return;
  timer_.expires_after(period_);
  timer_.async_wait([this](const boost::system::error_code& ec) {
    if (ec || stopped_.load(std::memory_order_relaxed)) return;
    look();
    arm();
  });
}

void MemoryTrim::look() {
  const uint64_t free = free_bytes_();
  ++since_trim_;
  switch (phase_.load(std::memory_order_acquire)) {
    case Phase::kTrimming:
      return;
    case Phase::kTrimmed:
      floor_ = trimmed_to_.load(std::memory_order_relaxed);
      phase_.store(Phase::kWatching, std::memory_order_relaxed);
      break;
    case Phase::kWatching:
      break;
  }
  floor_ = std::min(floor_, free);
  if (!TrimDue(free, floor_, threshold_) || since_trim_ < spacing_) return;
  // Due again at the first look allowed: a load that takes its cache
  // straight back, trimmed less often up to kMaxSpacing. Due after a look
  // that found nothing to trim (a flood after a quiet time): at once.
  spacing_ = since_trim_ == spacing_ ? std::min(spacing_ * 2, kMaxSpacing) : 1;
  since_trim_ = 0;
  phase_.store(Phase::kTrimming, std::memory_order_relaxed);
  const auto start = std::chrono::steady_clock::now();
  TrimNow([this, free, start] {
    const uint64_t left = free_bytes_();
    trims_.fetch_add(1, std::memory_order_relaxed);
    log::Printf(
        "Memory: the allocator held {} MB free, {} MB after a trim ({})",
        free >> 20, left >> 20,
        text::DurationString(std::chrono::steady_clock::now() - start));
    trimmed_to_.store(left, std::memory_order_relaxed);
    phase_.store(Phase::kTrimmed, std::memory_order_release);
  });
}

void MemoryTrim::TrimNow(std::function<void()> done) {
  // The caches of all the loops must be back before the pages are looked
  // at, since a span is free only when none of its blocks is cached.
  auto left = std::make_shared<std::atomic<size_t>>(pool_.Size());
  auto finish = std::make_shared<std::function<void()>>(std::move(done));
  for (size_t i = 0; i < pool_.Size(); ++i) {
    boost::asio::post(pool_.At(i), [this, left, finish] {
      alloc::ReleaseThreadCache();
      if (left->fetch_sub(1, std::memory_order_acq_rel) != 1) return;
      auto pages = [finish] {
        alloc::ReturnParkedBlocks();
        alloc::ReleaseFreeMemory();
        if (*finish) (*finish)();
      };
      if (offload_) {
        offload_(std::move(pages));
      } else {
        pages();
      }
    });
  }
}

}  // namespace tarnway::comms
