#include "config/random.h"

#include <mutex>
#include <random>

namespace tarnway::config {
namespace {

struct Generator {
  std::mutex mu;
  std::mt19937_64 engine;  // Guarded by mu; default-seeded until SeedRandom.
};

Generator& generator() {
  static Generator g;
  return g;
}

}  // namespace

void SeedRandom(uint64_t seed) {
  Generator& g = generator();
  std::lock_guard<std::mutex> lock(g.mu);
  g.engine.seed(seed);
}

int64_t RandomInt(int64_t n) {
  if (n <= 0) return 0;
  std::uniform_int_distribution<int64_t> dist(0, n - 1);
  Generator& g = generator();
  std::lock_guard<std::mutex> lock(g.mu);
  return dist(g.engine);
}

}  // namespace tarnway::config
