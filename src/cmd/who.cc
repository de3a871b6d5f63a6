// WHO: the names of the other players in the game, in the order they
// entered. Any words are ignored.
#include <string>
#include <string_view>

#include "attr/name.h"
#include "cmd/handler.h"
#include "cmd/state.h"
#include "stats/player_list.h"

namespace tarnway::cmd {

void Who(State& s) {
  message::Buffer& out = *s.msg.Actor;
  // Straight from the list's snapshot, the names already shared lines: in
  // a full game WHO is a thousand names, which every asker's connection
  // sends from the same bytes.
  const size_t others = stats::Players().ForEachRun(
      s.actor.get(), [&](const has::LinesRun& run) { out.SendShared(run); });
  if (others == 0) {
    s.msg.Actor->SendInfo("You are all alone in this world.");
    return;
  }
  out.Send("");
  bool one = others == 1;
  out.Send(one ? "There is currently " : "There are currently ",
           std::to_string(others), " other player", one ? "." : "s.");
  s.msg.Observer->SendInfo("You see ", attr::FindName(*s.actor).Text("Someone"),
                           " concentrate for a moment.");
  s.ok = true;
}

}  // namespace tarnway::cmd
