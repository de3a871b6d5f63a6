// WHO: the names of the other players in the game, in the order they
// entered. Any words are ignored.
#include <string>

#include "attr/name.h"
#include "cmd/handler.h"
#include "cmd/state.h"
#include "stats/player_list.h"

namespace tarnway::cmd {

void Who(State& s) {
  std::vector<std::string> others = stats::Players().List(s.actor.get());
  if (others.empty()) {
    s.msg.Actor->SendInfo("You are all alone in this world.");
    return;
  }
  message::Buffer& out = *s.msg.Actor;
  for (const std::string& name : others) out.Send(name);
  out.Send("");
  bool one = others.size() == 1;
  out.Send(one ? "There is currently " : "There are currently ",
           std::to_string(others.size()), " other player", one ? "." : "s.");
  s.msg.Observer->SendInfo("You see ", attr::FindName(*s.actor).Text("Someone"),
                           " concentrate for a moment.");
  s.ok = true;
}

}  // namespace tarnway::cmd
