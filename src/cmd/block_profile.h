// The block profile of the debug command: where and for how long commands
// wait for the locks of locations. While it runs, every wait of
// attr::LocationLocks that lasts longer than attr::kBlockedAfter is recorded
// with the waiter's call stack; the profile adds them up per stack. When it is
// not running a lock costs one extra relaxed load. Thread-safe.
#ifndef TARNWAY_CMD_BLOCK_PROFILE_H_
#define TARNWAY_CMD_BLOCK_PROFILE_H_

#include <chrono>
#include <cstdint>
#include <string>

namespace tarnway::cmd {

// Starts recording, forgetting any earlier records.
void StartBlockProfile();
// Stops recording; the records stay until the next start.
void StopBlockProfile();
bool BlockProfileRunning();

// Records one wait of the calling thread (its call stack is taken here)
// when the profile runs. The lock-wait hook of attr::LocationLocks while
// the profile runs; for tests.
void RecordBlock(std::chrono::nanoseconds waited);

// The records in the text form of contention profiles: a header, then one
// line per call stack, "<nanoseconds waited> <waits> @ <addresses>",
// longest total first.
std::string BlockProfileText();

// The number of waits recorded since the last start.
uint64_t BlockProfileWaits();

}  // namespace tarnway::cmd

#endif  // TARNWAY_CMD_BLOCK_PROFILE_H_
