// The settings groups with their built-in defaults (see config/config.h).
#include "config/config.h"

namespace tarnway::config {

// Defines the one instance of each group that the header declares extern; the default values
// themselves are the member initialisers there.
ServerSettings Server;
QuotaSettings Quota;
StatsSettings Stats;
InventorySettings Inventory;
LoginSettings Login;
DebugSettings Debug;
AdminSettings Admin;
WebSettings Web;
TLSSettings TLS;
MsspSettings Mssp;
RebootSettings Reboot;

// Each group is listed by hand, so a new one needs its line here too, or a test's changes to it
// would outlast the reset.
void ResetForTest() {
  Server = ServerSettings{};
  Quota = QuotaSettings{};
  Stats = StatsSettings{};
  Inventory = InventorySettings{};
  Login = LoginSettings{};
  Debug = DebugSettings{};
  Admin = AdminSettings{};
  Web = WebSettings{};
  TLS = TLSSettings{};
  Mssp = MsspSettings{};
  Reboot = RebootSettings{};
}

}  // namespace tarnway::config
