/*
 * Keeps one 64-bit Mersenne Twister, built on first use, behind a mutex, so seeding and drawing
 * from different threads take turns on the same sequence.
 */
#include "config/random.h"

#include <random>

#include "sync/mutex.h"

namespace tarnway::config {
namespace {

struct Generator {
  sync::Mutex mu;
  // Default-seeded until SeedRandom.
  std::mt19937_64 engine GUARDED_BY(mu);
};

Generator& generator() {
  static Generator g;
  return g;
}

}  // namespace

void SeedRandom(uint64_t seed) {
  Generator& g = generator();
  sync::MutexLock lock(g.mu);
  g.engine.seed(seed);
}

int64_t RandomInt(int64_t n) {
  if (n <= 0) return 0;
  // Both bounds are inclusive: n = 6 draws 0 to 5.
  std::uniform_int_distribution<int64_t> dist(0, n - 1);
  Generator& g = generator();
  sync::MutexLock lock(g.mu);
  return dist(g.engine);
}

}  // namespace tarnway::config
