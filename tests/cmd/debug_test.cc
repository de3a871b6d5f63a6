// #DEBUG: refused unless allowed, the status of the three profiles,
// starting and stopping them (files in a temporary working directory),
// the heap dump, forced failures and the block profile's records.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "cmd/block_profile.h"
#include "cmd/profiles.h"
#include "fixture.h"
#include "testing/data_dir.h"
#include "testing/log_capture.h"
#include "testing/temp_dir.h"

namespace tarnway::cmd {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using testing::Lines;

// One delivery to the actor: the messages, each in its colour, then the
// prompt.
std::string colored(std::string_view color,
                    std::initializer_list<std::string_view> messages) {
  // A non-empty `out` means a message is already there, so the newline goes between messages and
  // not before the first. The colour code is repeated for each message. Two messages come out as
  // colour, first, newline, colour, second, newline, then the prompt.
  std::string out;
  for (std::string_view m : messages) {
    if (!out.empty()) out += "\n";
    out += color;
    out += m;
  }
  return testing::Prompted(out + "\n");
}
std::string bad(std::string_view m) { return colored("\x1b[31m", {m}); }
std::string info(std::string_view m) { return colored("\x1b[33m", {m}); }
std::string good(std::string_view m) { return colored("\x1b[32m", {m}); }

// Runs every test in a fresh, empty working directory, where the debug
// command writes its files, and leaves every profile stopped.
class DebugTest : public testing::CommandTest {
 protected:
  void SetUp() override {
    // The directory has to exist before `cwd_` can change into it. The tests then use bare file
    // names such as "cpuprof", which resolve inside it.
    temp_.emplace("tarnway-debug");
    dir_ = temp_->Path();
    cwd_.emplace(dir_);
    config::Debug.AllowDebug = true;
    hall_ = AddLocation("the hall");
    bob_ = AddPlayer("Bob", hall_);
  }

  void TearDown() override {
    {
      // The inner block releases the mutex before the directory is left. The profiles are stopped
      // first because stopping one can write its file, and that file belongs in the temporary
      // directory.
      sync::MutexLock lock(ProfilesMutex());
      for (Profile& p : Profiles()) {
        if (p.running) p.stop();
        // Cleared even if `stop()` failed, so a profile that could not write its file does not
        // show as running in the next test.
        p.running = false;
      }
    }
    // The process steps out of the directory before `temp_` goes away, the reverse of the order in
    // SetUp.
    cwd_.reset();
    temp_.reset();
    CommandTest::TearDown();
  }

  // Masks the status down to the mode bits, so that the result compares directly with an octal
  // constant such as 0644.
  static fs::perms modeOf(const char* name) {
    return fs::status(name).permissions() & fs::perms::all;
  }

  // Both are optionals so that SetUp and TearDown decide when they begin and end. Declared in this
  // order, `cwd_` would also be destroyed before `temp_`.
  std::optional<tarnway::testing::TempDir> temp_;
  std::optional<tarnway::testing::WorkingDir> cwd_;
  fs::path dir_;
  has::ThingPtr hall_, bob_;
  tarnway::testing::LogCapture log_;
};

TEST_F(DebugTest, RefusedUnlessAllowed) {
  config::Debug.AllowDebug = false;
  const std::string refusal =
      bad("#DEBUG command is not available. Server not running with "
          "configuration option Debug.AllowDebug=true");
  // The lines cover the bare command, a profile, the dump and the forced failure. The refusal has
  // to come before any of them acts: no file appears, nothing is logged and PANIC does not throw.
  for (const char* line :
       {"#DEBUG", "#debug cpuprof start", "#DEBUG HEAPDUMP", "#DEBUG PANIC"}) {
    EXPECT_EQ(Run(bob_, line), Lines{refusal}) << line;
  }
  EXPECT_TRUE(fs::is_empty(dir_));
  EXPECT_THAT(log_.Messages(), IsEmpty());
}

TEST_F(DebugTest, NoWordsReportsEveryProfile) {
  EXPECT_EQ(Run(bob_, "#DEBUG"),
            Lines{colored("\x1b[33m", {"Memory profile is stopped.",
                                       "CPU profile is stopped.",
                                       "Block profile is stopped."})});

  Run(bob_, "#DEBUG BLOCKPROF ON");
  // Spelled out because `colored` gives all messages one colour, while here a running profile is
  // green between yellow stopped ones.
  EXPECT_EQ(Run(bob_, "#DEBUG"),
            Lines{testing::Prompted("\x1b[33mMemory profile is stopped.\n"
                                    "\x1b[33mCPU profile is stopped.\n"
                                    "\x1b[32mBlock profile is running.\n")});
}

TEST_F(DebugTest, CPUProfileStartsOnceAndStopsOnce) {
  EXPECT_EQ(Run(bob_, "#DEBUG CPUPROF"),
            Lines{info("CPU profile is stopped.")});
  EXPECT_EQ(Run(bob_, "#DEBUG CPUPROF START"),
            Lines{info("CPU profile started.")});
  // The CPU profile's file is there from the start on, unlike the block profile's, which is
  // created when it stops.
  EXPECT_TRUE(fs::exists("cpuprof"));
  EXPECT_EQ(Run(bob_, "#DEBUG CPUPROF START"),
            Lines{bad("CPU profile already running.")});
  EXPECT_EQ(Run(bob_, "#DEBUG CPUPROF"),
            Lines{good("CPU profile is running.")});
  EXPECT_EQ(Run(bob_, "#DEBUG CPUPROF OFF"),
            Lines{info("CPU profile stopped.")});
  EXPECT_EQ(Run(bob_, "#DEBUG CPUPROF OFF"),
            Lines{bad("CPU profile not running.")});
  EXPECT_GT(fs::file_size("cpuprof"), 0u);  // the profiler completed it
  // Just the two changes of state are logged; the queries and the refused second start and second
  // stop leave no line.
  EXPECT_THAT(log_.Messages(), ElementsAre("#DEBUG: CPU profile started",
                                           "#DEBUG: CPU profile stopped"));
}

// Every word for starting and for stopping, in any case.
TEST_F(DebugTest, ActionWords) {
  for (const char* start : {"on", "RUN", "Start"}) {
    EXPECT_EQ(Run(bob_, std::string("#DEBUG BLOCKPROF ") + start),
              Lines{info("Block profile started.")})
        << start;
    for (const char* stop : {"off", "END", "Stop"}) {
      // Each stop word needs a running profile. On the first inner pass it is already running from
      // the outer start, so this reply is ignored; on the later passes it restarts what the
      // previous word stopped. The inner loop ends stopped, ready for the next start word.
      Run(bob_, "#DEBUG BLOCKPROF START");
      EXPECT_EQ(Run(bob_, std::string("#DEBUG blockprof ") + stop),
                Lines{info("Block profile stopped.")})
          << stop;
    }
  }
}

TEST_F(DebugTest, BadWords) {
  EXPECT_EQ(Run(bob_, "#DEBUG MEMPROF GO"),
            Lines{bad("Memory profile, invalid action: GO")});
  // The sub-command is given in lower case and echoed in upper case.
  EXPECT_EQ(Run(bob_, "#DEBUG foo"),
            Lines{bad("Unknown debug sub-command: FOO")});
  EXPECT_TRUE(fs::is_empty(dir_));
}

TEST_F(DebugTest, MemoryProfile) {
#if TARNWAY_TCMALLOC
  EXPECT_EQ(Run(bob_, "#DEBUG MEMPROF ON"),
            Lines{info("Memory profile started.")});
  EXPECT_EQ(Run(bob_, "#DEBUG MEMPROF OFF"),
            Lines{info("Memory profile stopped.")});
  EXPECT_GT(fs::file_size("memprof"), 0u);
  EXPECT_EQ(Run(bob_, "#DEBUG MEMPROF"),
            Lines{info("Memory profile is stopped.")});
#else
  // No heap profiler without tcmalloc: refused, with the reason logged.
  EXPECT_EQ(Run(bob_, "#DEBUG MEMPROF ON"),
            Lines{info("Memory profile not started, see log for details.")});
  EXPECT_TRUE(log_.Contains("#DEBUG cannot start the heap profiler"));
  EXPECT_EQ(Run(bob_, "#DEBUG MEMPROF"),
            Lines{info("Memory profile is stopped.")});
#endif
}

// A directory in the way of a file makes creating it fail.
TEST_F(DebugTest, FileErrorsAreLoggedAndAnswered) {
  // Opening a directory for writing fails even for root, which taking away permission bits would
  // not ensure.
  fs::create_directory("cpuprof");
  EXPECT_EQ(Run(bob_, "#DEBUG CPUPROF START"),
            Lines{info("CPU profile not started, see log for details.")});
  EXPECT_TRUE(log_.Contains(
      "#DEBUG cannot create cpuprof: open cpuprof: Is a directory"));
  // The failed start must not mark the profile as running, or a later start would be refused.
  EXPECT_EQ(Run(bob_, "#DEBUG CPUPROF"),
            Lines{info("CPU profile is stopped.")});

  fs::create_directory("heapdump");
  EXPECT_EQ(Run(bob_, "#DEBUG HEAPDUMP"),
            Lines{bad("Heap dump not written, see log for details.")});
  EXPECT_FALSE(log_.Contains("#DEBUG: heap dumped"));
}

TEST_F(DebugTest, FailedStopLeavesTheProfileRunning) {
  Run(bob_, "#DEBUG BLOCKPROF START");
  // The directory is made after the start, so the start succeeds and the stop is what fails, when
  // it tries to create the file.
  fs::create_directory("blockprof");
  EXPECT_EQ(Run(bob_, "#DEBUG BLOCKPROF STOP"),
            Lines{info("Error stopping Block profile, see log for details.")});
  EXPECT_EQ(Run(bob_, "#DEBUG BLOCKPROF"),
            Lines{good("Block profile is running.")});
  // Checks the recorder itself as well as the command's answer, since the two must agree after the
  // failed stop.
  EXPECT_TRUE(BlockProfileRunning());

  // The directory is empty, so this removes it and the second stop can create a regular file of
  // that name.
  fs::remove("blockprof");
  EXPECT_EQ(Run(bob_, "#DEBUG BLOCKPROF STOP"),
            Lines{info("Block profile stopped.")});
  EXPECT_FALSE(BlockProfileRunning());
  EXPECT_TRUE(fs::is_regular_file("blockprof"));
}

TEST_F(DebugTest, HeapDump) {
  EXPECT_EQ(Run(bob_, "#DEBUG HEAPDUMP"), Lines{info("Heap dumped.")});
  EXPECT_GT(fs::file_size("heapdump"), 0u);
  EXPECT_THAT(log_.Messages(), ElementsAre("#DEBUG: heap dumped"));
}

TEST_F(DebugTest, FilePermissions) {
  // The umask is fixed so that the default mode is known: 0666 without the bits of 022 gives 0644.
  // It belongs to the whole process, so the old one is kept and put back below.
  mode_t mask = ::umask(022);
  Run(bob_, "#DEBUG HEAPDUMP");
  EXPECT_EQ(modeOf("heapdump"), fs::perms(0644));

  // With this option the files must end up as 0660. The umask of 022 is still in force and would
  // cut a plain creation with 0660 down to 0640, so the mode has to be set explicitly. The heap
  // dump already exists as 0644 and must change too.
  config::Server.SetPermissions = true;
  Run(bob_, "#DEBUG HEAPDUMP");
  Run(bob_, "#DEBUG CPUPROF START");
  Run(bob_, "#DEBUG CPUPROF STOP");
  Run(bob_, "#DEBUG BLOCKPROF START");
  Run(bob_, "#DEBUG BLOCKPROF STOP");
  ::umask(mask);
  for (const char* name : {"heapdump", "cpuprof", "blockprof"}) {
    EXPECT_EQ(modeOf(name), fs::perms(0660)) << name;
  }
}

TEST_F(DebugTest, PanicFailsTheCommandAndReleasesItsLocks) {
  try {
    // The exception is expected to pass out of Parse to the caller, where its text is checked.
    Parse(bob_, "#DEBUG PANIC");
    ADD_FAILURE() << "no failure";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "#DEBUG: panic forced");
  }
  EXPECT_THAT(log_.Messages(), ElementsAre("#DEBUG: panic forced"));
  // Nothing was delivered, and the hall is not left locked.
  EXPECT_THAT(Writes(bob_), IsEmpty());
  // A second command from the same place would hang here if the exception had left the location
  // locked.
  EXPECT_EQ(Run(bob_, "#DEBUG CPUPROF"),
            Lines{info("CPU profile is stopped.")});
}

// A command that has to wait for its location is recorded by the running
// block profile; stopping writes the records to "blockprof".
TEST_F(DebugTest, BlockProfileRecordsWaitsForLocations) {
  Run(bob_, "#DEBUG BLOCKPROF START");
  has::InventoryPtr hall = testing::Inv(hall_);
  // The waiter must reach the lock while it is held; a slow start of its
  // thread just means trying again.
  for (int attempt = 0; attempt < 20 && BlockProfileWaits() == 0; ++attempt) {
    hall->Lock();
    // The command needs the hall's lock, which this thread holds for about 2 ms. Joining before
    // the loop condition runs means the waiter's record is in place when the count is read.
    std::thread waiter([&] { Parse(bob_, "#DEBUG"); });
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    hall->Unlock();
    waiter.join();
  }
  EXPECT_GE(BlockProfileWaits(), 1u);
  // At 1000000000 cycles per second the durations are nanoseconds. Each record line holds the
  // total time, the number of waits and the addresses of the call stack.
  EXPECT_THAT(
      BlockProfileText(),
      ::testing::MatchesRegex("--- contention:\ncycles/second=1000000000\n"
                              "sampling period=1\n"
                              "([0-9]+ [0-9]+ @( 0x[0-9a-f]+)+\n)+"));
  Run(bob_, "#DEBUG BLOCKPROF STOP");
  EXPECT_GT(fs::file_size("blockprof"), 0u);

  // Not running: nothing more is recorded.
  uint64_t waits = BlockProfileWaits();
  RecordBlock(std::chrono::milliseconds(1));
  EXPECT_EQ(BlockProfileWaits(), waits);
}

TEST_F(DebugTest, BlockProfileStartForgetsEarlierRecords) {
  StartBlockProfile();
  // From one place, so under one call stack.
  for (int ms : {3, 4}) RecordBlock(std::chrono::milliseconds(ms));
  EXPECT_EQ(BlockProfileWaits(), 2u);
  EXPECT_THAT(BlockProfileText(), HasSubstr("\n7000000 2 @ 0x"));
  StopBlockProfile();
  StartBlockProfile();
  EXPECT_EQ(BlockProfileWaits(), 0u);
  // TearDown stops what is marked as running in Profiles(); a test that starts the recorder
  // directly stops it itself.
  StopBlockProfile();
}

}  // namespace
}  // namespace tarnway::cmd
