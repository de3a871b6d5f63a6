// The switchable profiles of the debug command and its heap dump. The table
// is built at start-up and lives for the whole run; the flags are shared by
// every player, so ProfilesMutex guards them and every start and stop.
// Files go to the working directory under the fixed names "memprof",
// "cpuprof", "blockprof" and "heapdump".
#ifndef TARNWAY_CMD_PROFILES_H_
#define TARNWAY_CMD_PROFILES_H_

#include <mutex>
#include <span>
#include <string_view>

#include "cmd/debug_file.h"

namespace tarnway::cmd {

struct Profile {
  std::string_view name;  // shown in every message
  bool running = false;   // GUARDED_BY(ProfilesMutex())
  Error (*start)();       // begins collecting
  Error (*stop)();        // ends collecting and writes the file
};

// Guards every Profile's flag and its start and stop.
std::mutex& ProfilesMutex();

// The profile filed under the upper-case sub-command word ("MEMPROF",
// "CPUPROF", "BLOCKPROF"), or nullptr.
Profile* FindProfile(std::string_view word);

// Every profile, in the order of the table.
std::span<Profile> Profiles();

// Writes the heap dump to "heapdump": the allocator's account of its
// state, then the live objects it has sampled. Errors are logged.
Error WriteHeapDump();

}  // namespace tarnway::cmd

#endif  // TARNWAY_CMD_PROFILES_H_
