// EMOTE, ":": the actor acts out a line everyone in the location sees, with
// the actor's name in front ("emote waves" -> "Ann waves.").
#include <string>

#include "attr/name.h"
#include "cmd/handler.h"
#include "cmd/speech.h"
#include "cmd/state.h"
#include "text/list.h"

namespace tarnway::cmd {

void Emote(State& s) {
  if (s.input.empty()) {
    s.msg.Actor->SendInfo("What did you want to do? Try EMOTE WAVES.");
    return;
  }
  std::string line =
      text::TitleFirst(attr::FindName(*s.actor).Text("Someone")) + " " +
      JoinWords(s.input);
  // A line that ends without its own stop gets one.
  char last = line.back();
  if (last != '.' && last != '!' && last != '?') line.push_back('.');
  s.msg.Actor->SendInfo(line);
  s.msg.Observer->SendInfo(line);
  s.ok = true;
}

}  // namespace tarnway::cmd
