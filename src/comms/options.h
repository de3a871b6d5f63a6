// Options: everything the listener and its connections take from the
// configuration, gathered once so tests can run listeners with their own
// values side by side. A plain value; share it read-only between threads.
#ifndef TARNWAY_COMMS_OPTIONS_H_
#define TARNWAY_COMMS_OPTIONS_H_

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "comms/blocking_pool.h"
#include "comms/leases.h"
#include "comms/quota.h"

namespace tarnway::comms {

struct Options {
  std::chrono::nanoseconds idle_timeout = std::chrono::minutes(10);
  bool log_client = false;
  bool panic = false;  // let a failure while serving stop the process
  std::chrono::nanoseconds quota_window{0};
  std::chrono::nanoseconds quota_timeout{0};
  std::chrono::nanoseconds quota_stats{0};
  Now now = SystemNow;             // the quota's clock
  std::shared_ptr<Leases> leases;  // the player slots; PlayerSlots() if null
  // Output a connection may have queued; beyond it the connection ends.
  // One write is always taken when nothing is queued, whatever its size.
  size_t output_limit = 256 * 1024;
  // How long one write to the socket may take.
  std::chrono::nanoseconds write_deadline = std::chrono::seconds(10);
  // How long closing waits for queued output (the farewell) to go out.
  std::chrono::nanoseconds close_wait = std::chrono::seconds(10);
  // I/O threads serving the connections; 0: one per core.
  int io_threads = 0;
  // TCP no-delay on accepted sockets (ApplyClientOptions).
  bool no_delay = true;
  // Where disk work of the front end and the commands runs (has/runner.h);
  // the server makes one when null.
  std::shared_ptr<BlockingPool> blocking;
};

// The number of I/O threads for a setting: the setting when it is above 0,
// otherwise the number of cores the process may run on (sync::UsableCores).
int IoThreadCount(int64_t setting);

// The options of the configuration: Server.IdleTimeout, .MaxPlayers (through
// PlayerSlots), .LogClient, .IOThreads, .NoDelay, Quota.*, Debug.Panic.
Options OptionsFromConfig();

}  // namespace tarnway::comms

#endif  // TARNWAY_COMMS_OPTIONS_H_
