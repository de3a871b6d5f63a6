// The reboot an admin asks for with #REBOOT: the command lives below the
// server, which installs what a reboot does at start-up (server/reboot.h).
// Thread-safe.
//
//   admin::SetRebootAction(server::StartReboot);            // main
//   admin::RequestReboot("Ann", "new zone", tell_ann);       // #REBOOT
#ifndef TARNWAY_ADMIN_REBOOT_ACTION_H_
#define TARNWAY_ADMIN_REBOOT_ACTION_H_

#include <functional>
#include <string>

namespace tarnway::admin {

// Who asked (an admin's name, or "SIGHUP"), why (may be empty), and how to
// tell them what became of it (may be empty: nobody to tell).
struct RebootRequest {
  std::string by;
  std::string reason;
  std::function<void(const std::string&)> tell;
};

using RebootAction = std::function<void(RebootRequest)>;

// Installs what a reboot does; empty takes it away.
void SetRebootAction(RebootAction action);

// Starts the reboot; false when none is installed (a test, a tool).
bool RequestReboot(RebootRequest request);

}  // namespace tarnway::admin

#endif  // TARNWAY_ADMIN_REBOOT_ACTION_H_
