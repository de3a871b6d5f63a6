// UsableCores: how many cores this process may run on. A server started
// under taskset or in a container limited to a few cores sees every core of
// the machine in hardware_concurrency, and a thread per core would then put
// several threads on each core it has. Thread-safe.
#ifndef TARNWAY_SYNC_CORES_H_
#define TARNWAY_SYNC_CORES_H_

#include <sched.h>

#include <algorithm>
#include <thread>

namespace tarnway::sync {

// The cores of the calling thread's affinity mask; the machine's count
// where that cannot be read. At least 1.
inline int UsableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof(set), &set) == 0) {
    const int n = CPU_COUNT(&set);
    if (n > 0) return n;
  }
  return static_cast<int>(
      std::max<unsigned>(1, std::thread::hardware_concurrency()));
}

}  // namespace tarnway::sync

#endif  // TARNWAY_SYNC_CORES_H_
