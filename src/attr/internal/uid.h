// The process-wide UID sequence: "#UID-" and a counter in upper-case base 36
// starting at 0 (#UID-0 ... #UID-Z, #UID-10, ...). No UID is handed out
// twice in a run. Thread-safe (one atomic increment).
#ifndef TARNWAY_ATTR_INTERNAL_UID_H_
#define TARNWAY_ATTR_INTERNAL_UID_H_

#include <cstdint>
#include <string>

namespace tarnway::attr::internal {

// The next UID. Thread-safe.
std::string NextUID();

// The UID text of counter value n, "#UID-" and n in upper-case base 36.
std::string UIDText(uint64_t n);

}  // namespace tarnway::attr::internal

#endif  // TARNWAY_ATTR_INTERNAL_UID_H_
