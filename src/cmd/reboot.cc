// #REBOOT [reason]: the reboot SIGHUP starts (server/reboot.h): the new
// binary and world are checked first, and only if the check passes is
// everyone carried over into them, still connected. The admin is told what
// came of it, the check's warnings included when it failed.
#include <memory>
#include <string>

#include "admin/reboot_action.h"
#include "attr/name.h"
#include "attr/player.h"
#include "cmd/admin_args.h"
#include "cmd/handler.h"
#include "cmd/state.h"
#include "log/log.h"

namespace tarnway::cmd {

void Reboot(State& s) {
  RebootArgs args = ParseRebootArgs(s.input);
  if (!args.error.empty()) {
    s.msg.Actor->SendBad(args.error);
    return;
  }
  const std::string by = attr::FindName(*s.actor).Text("an admin");
  log::Printf("#REBOOT: asked for by {}{}{}", by,
              args.reason.empty() ? "" : ": ", args.reason);
  // The answers come later, from the reboot's own thread, to the admin as
  // long as they are in the game.
  std::weak_ptr<has::Thing> admin = s.actor;
  auto tell = [admin](const std::string& text) {
    if (has::ThingPtr a = admin.lock()) {
      attr::FindPlayer(*a).Write("\n\x1b[33m" + text + "\x1b[0m\n");
    }
  };
  if (!admin::RequestReboot({.by = by, .reason = args.reason, .tell = tell})) {
    s.msg.Actor->SendBad("This server cannot reboot itself.");
    return;
  }
  s.msg.Actor->SendGood("Checking the new world before the reboot...");
  s.ok = true;
}

}  // namespace tarnway::cmd
