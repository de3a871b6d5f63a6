// CHAT: a line every player in the game hears, wherever they are. It goes
// straight to each player's connection (a Player's Write is thread-safe and
// never waits on the socket), so it needs no location lock beyond the
// actor's own.
#include <string>

#include "attr/name.h"
#include "attr/player.h"
#include "cmd/gmcp.h"
#include "cmd/handler.h"
#include "cmd/speech.h"
#include "cmd/state.h"
#include "message/buffer.h"
#include "stats/player_list.h"

namespace tarnway::cmd {

namespace {
constexpr std::string_view kCyan = "\x1b[36m";
}  // namespace

void Chat(State& s) {
  if (s.input.empty()) {
    s.msg.Actor->SendInfo(
        "What did you want to chat? Everyone in the game hears it.");
    return;
  }
  if (!attr::FindPlayer(*s.actor).Found()) return;  // players only
  const std::string said = JoinWords(s.input);
  const std::string name = attr::FindName(*s.actor).Text("Someone");
  const std::string line = "\n" + std::string(kCyan) + "[Chat] " + name + ": " +
                           said + std::string(message::kReset) + "\n";
  size_t heard = 0;
  for (const auto& p : stats::Players().Things(s.actor.get())) {
    has::Player& other = attr::FindPlayer(*p);
    if (!other.Found()) continue;
    other.Write(line);
    GmcpChannelText(*p, "chat", name, "[Chat] " + name + ": " + said);
    ++heard;
  }
  s.msg.Actor->Send(kCyan, "[Chat] You: ", said, message::kReset);
  GmcpChannelText(*s.actor, "chat", name, "[Chat] You: " + said);
  if (heard == 0) s.msg.Actor->SendInfo("Nobody else is in the game to hear.");
  s.ok = true;
}

}  // namespace tarnway::cmd
