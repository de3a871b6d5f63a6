// The process's one shared pseudo-random generator: seeded from the clock by
// Load, it serves start locations, action texts and event jitter. Not for
// anything secret (salts come from the cryptographic source). Thread-safe:
// every call takes the generator's mutex.
#ifndef TARNWAY_CONFIG_RANDOM_H_
#define TARNWAY_CONFIG_RANDOM_H_

#include <cstdint>

namespace tarnway::config {

// Restarts the generator from `seed`; the same seed gives the same sequence.
// Thread-safe.
void SeedRandom(uint64_t seed);

// A uniformly distributed value in [0, n) for n > 0; 0 when n <= 0.
// Thread-safe.
int64_t RandomInt(int64_t n);

}  // namespace tarnway::config

#endif  // TARNWAY_CONFIG_RANDOM_H_
