// #WALL text: everyone connected, in the game, in the menus or logging in,
// reads the text in the colour of admins' announcements, the admin as the
// answer. Writes to the connections directly (writing to a player needs no
// location lock).
#include <string>

#include "admin/connections.h"
#include "attr/name.h"
#include "cmd/admin_args.h"
#include "cmd/handler.h"
#include "cmd/state.h"
#include "log/log.h"

namespace tarnway::cmd {
namespace {

// Bold magenta: no other text of the server has it.
constexpr std::string_view kWallColour = "\x1b[1;35m";

}  // namespace

void Wall(State& s) {
  WallArgs args = ParseWallArgs(s.input);
  if (!args.error.empty()) {
    s.msg.Actor->SendBad(args.error);
    return;
  }
  const std::string by = attr::FindName(*s.actor).Text("An admin");
  const std::string line = "[" + by + " to everyone] " + args.text;
  // The admin reads it as the answer, everyone else as it comes.
  const size_t told =
      admin::TellEveryone("\n" + std::string(kWallColour) + line +
                              std::string(message::kReset) + "\n",
                          s.actor.get());
  s.msg.Actor->Send(kWallColour, line, message::kReset);
  log::Printf("#WALL by {} to {} others: {}", by, told, args.text);
  s.ok = true;
}

}  // namespace tarnway::cmd
