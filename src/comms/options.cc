/*
 * Gathers the connection settings from the configuration into one Options value; fields not set
 * here keep the struct's defaults.
 */
#include "comms/options.h"

#include <algorithm>

#include "config/config.h"
#include "sync/cores.h"

namespace tarnway::comms {

Options OptionsFromConfig() {
  Options o;
  o.idle_timeout = config::Server.IdleTimeout;
  o.log_client = config::Server.LogClient;
  o.panic = config::Debug.Panic;
  o.quota_window = config::Quota.Window;
  o.quota_timeout = config::Quota.Timeout;
  o.quota_stats = config::Quota.Stats;
  o.leases = PlayerSlots();
  o.io_threads = IoThreadCount(config::Server.IOThreads);
  o.no_delay = config::Server.NoDelay;
  return o;
}

int IoThreadCount(int64_t setting) {
  // More threads than this would only be a typo.
  constexpr int64_t kMax = 1024;
  // Clamped before the narrowing cast, so 5000 gives 1024 and a huge setting cannot wrap to a
  // negative count.
  if (setting > 0) return static_cast<int>(std::min(setting, kMax));
  return sync::UsableCores();
}

}  // namespace tarnway::comms
