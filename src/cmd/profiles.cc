#include "cmd/profiles.h"

#include <gperftools/profiler.h>
#include <malloc.h>
#include <stdio.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "cmd/block_profile.h"
#include "log/log.h"

#if TARNWAY_TCMALLOC
#include <gperftools/heap-profiler.h>
#include <gperftools/malloc_extension.h>

#include "sync/mutex.h"
#endif

namespace tarnway::cmd {

namespace {

// Logs why a profile could not be switched and returns the reason.
Error refused(std::string reason) {
  log::Printf("#DEBUG {}", reason);
  return reason;
}

// Writes the whole text to a new file of that name and closes it.
Error writeFile(const std::string& name, std::string_view text) {
  Error error;
  std::unique_ptr<DebugFile> file = NewDebugFile(name, &error);
  if (!file) return error;
  if (Error e = file->Write(text)) return e;
  return file->Close();
}

// CPU: the profiler samples the running threads into "cpuprof" and
// completes the file when stopped. The file is made first, so that it gets
// the debug files' permissions; the profiler then writes it afresh.
Error startCPU() {
  Error error;
  std::unique_ptr<DebugFile> file = NewDebugFile("cpuprof", &error);
  if (!file) return error;
  if (Error e = file->Close()) return e;
  if (!ProfilerStart("cpuprof")) {
    return refused(
        "cannot start the CPU profiler: it is running already or cannot "
        "write cpuprof");
  }
  return std::nullopt;
}

Error stopCPU() {
  ProfilerStop();
  return std::nullopt;
}

#if TARNWAY_TCMALLOC

// Memory: the heap profiler records every allocation (no sampling) from
// the start; stopping writes what is still live to "memprof". The
// profiler's own interval dumps, if a run allocates enough for one, go
// beside it as "memprof.NNNN.heap".
Error startMemory() {
  if (IsHeapProfilerRunning()) {
    return refused("cannot start the heap profiler: it is running already");
  }
  HeapProfilerStart("memprof");
  if (!IsHeapProfilerRunning()) {
    return refused("cannot start the heap profiler");
  }
  return std::nullopt;
}

Error stopMemory() {
  std::unique_ptr<char, decltype(&std::free)> profile(GetHeapProfile(),
                                                      &std::free);
  if (!profile) return refused("the heap profiler gave no profile");
  if (Error e = writeFile("memprof", profile.get())) return e;
  HeapProfilerStop();
  return std::nullopt;
}

std::string heapDump() {
  // The allocator's state in words: totals, caches, every size class.
  std::vector<char> stats(1 << 20);
  MallocExtension::instance()->GetStats(stats.data(),
                                        static_cast<int>(stats.size()));
  std::string out(stats.data());
  // The live objects it has sampled, by allocation site (sampling is
  // turned on by TCMALLOC_SAMPLE_PARAMETER at start-up; the text says so
  // when it is off).
  std::string sample;
  MallocExtension::instance()->GetHeapSample(&sample);
  out += "\n";
  out += sample;
  return out;
}

#else  // Without tcmalloc there is no heap profiler.

Error startMemory() {
  return refused(
      "cannot start the heap profiler: this build does not use the tcmalloc "
      "allocator");
}

Error stopMemory() { return refused("no heap profiler in this build"); }

std::string heapDump() {
  // The C library's account of its arenas.
  char* text = nullptr;
  size_t size = 0;
  FILE* out = open_memstream(&text, &size);
  if (out == nullptr) return {};
  malloc_info(0, out);
  fclose(out);
  std::string dump(text, size);
  free(text);
  return dump;
}

#endif

// Block: the waits for location locks (block_profile.h), written to
// "blockprof".
Error startBlock() {
  StartBlockProfile();
  return std::nullopt;
}

Error stopBlock() {
  if (Error e = writeFile("blockprof", BlockProfileText())) return e;
  StopBlockProfile();
  return std::nullopt;
}

std::array<Profile, 3>& table() {
  static std::array<Profile, 3> profiles = {
      Profile{"Memory profile", false, startMemory, stopMemory},
      Profile{"CPU profile", false, startCPU, stopCPU},
      Profile{"Block profile", false, startBlock, stopBlock},
  };
  return profiles;
}

constexpr std::array<std::string_view, 3> kWords = {"MEMPROF", "CPUPROF",
                                                    "BLOCKPROF"};

}  // namespace

sync::Mutex& ProfilesMutex() {
  static sync::Mutex mu;
  return mu;
}

Profile* FindProfile(std::string_view word) {
  for (size_t i = 0; i < kWords.size(); ++i) {
    if (kWords[i] == word) return &table()[i];
  }
  return nullptr;
}

std::span<Profile> Profiles() { return table(); }

Error WriteHeapDump() { return writeFile("heapdump", heapDump()); }

}  // namespace tarnway::cmd
