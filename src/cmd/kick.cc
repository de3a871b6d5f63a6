// #KICK name [reason]: the player connected under that character (in the
// game or the menus) is told why, and their connection ends; a character in
// the game quits on the way out, and so is saved. The log says who kicked
// whom and why.
#include <string>

#include "admin/connections.h"
#include "attr/name.h"
#include "cmd/admin_args.h"
#include "cmd/handler.h"
#include "cmd/state.h"
#include "log/log.h"
#include "text/strings.h"

namespace tarnway::cmd {

void Kick(State& s) {
  KickArgs args = ParseKickArgs(s.input);
  if (!args.error.empty()) {
    s.msg.Actor->SendBad(args.error);
    return;
  }
  const std::string by = attr::FindName(*s.actor).Text("An admin");
  if (text::ToUpper(args.name) == text::ToUpper(by)) {
    s.msg.Actor->SendBad("You cannot kick yourself; QUIT leaves.");
    return;
  }
  auto links = admin::Connected().Named(args.name);
  if (links.empty()) {
    s.msg.Actor->SendBad("Nobody called '", args.name, "' is connected.");
    return;
  }
  const std::string name = links.front()->Character();
  std::string told = "You have been kicked off the server by " + by;
  told += args.reason.empty() ? "." : ": " + args.reason + ".";
  for (const auto& link : links) {
    admin::Disconnect(*link, told, "kicked by " + by);
  }
  log::Printf("#KICK: {} kicked {}{}{}", by, name,
              args.reason.empty() ? "" : ": ", args.reason);
  s.msg.Actor->SendGood("You kick ", name, " off the server.");
  s.ok = true;
}

}  // namespace tarnway::cmd
