// The switchable profiles of the debug command and its heap dump. The table
// is built at start-up and lives for the whole run; the flags are shared by
// every player, so ProfilesMutex guards them and every start and stop.
// Files go to the working directory under the fixed names "memprof",
// "cpuprof", "blockprof" and "heapdump".
#ifndef TARNWAY_CMD_PROFILES_H_
#define TARNWAY_CMD_PROFILES_H_

#include <span>
#include <string_view>

#include "cmd/debug_file.h"
#include "sync/mutex.h"

namespace tarnway::cmd {

// Guards every Profile's flag and its start and stop.
sync::Mutex& ProfilesMutex();

struct Profile {
  std::string_view name;  // shown in every message
  bool running GUARDED_BY(ProfilesMutex()) = false;
  Error (*start)();  // begins collecting
  Error (*stop)();   // ends collecting and writes the file
};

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
