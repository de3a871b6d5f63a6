// Churn: what a flood does to the allocator, in small: many blocks of a
// connection's sizes made and then all freed on the calling thread, so their
// memory ends up free in that thread's cache and the shared ones.
#ifndef TARNWAY_TESTING_CHURN_H_
#define TARNWAY_TESTING_CHURN_H_

#include <cstddef>
#include <memory>
#include <vector>

namespace tarnway::testing {

// Allocates about bytes in blocks of 256 to 2560 bytes, touches each, and
// frees them all. Owned by the calling thread.
inline void Churn(size_t bytes) {
  static constexpr size_t kSizes[] = {256, 720, 1400, 2560};
  std::vector<std::unique_ptr<char[]>> blocks;
  size_t made = 0;
  for (size_t i = 0; made < bytes; ++i) {
    const size_t size = kSizes[i % std::size(kSizes)];
    blocks.emplace_back(new char[size]);
    blocks.back()[0] = static_cast<char>(i);
    blocks.back()[size - 1] = static_cast<char>(i);
    made += size;
  }
}

}  // namespace tarnway::testing

#endif  // TARNWAY_TESTING_CHURN_H_
