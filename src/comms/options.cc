#include "comms/options.h"

#include "config/config.h"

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
  return o;
}

}  // namespace tarnway::comms
