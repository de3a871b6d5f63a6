// $ACT: a creature or item acts out a line of text ("The cat purrs.").
// Scripted only; "$ACTION" runs it.
#include "attr/name.h"
#include "cmd/handler.h"
#include "cmd/speech.h"
#include "cmd/state.h"
#include "text/list.h"

namespace tarnway::cmd {

void Act(State& s) {
  if (s.words.empty()) {
    s.msg.Actor->SendInfo("What was it that you wanted to act out?");
    return;
  }
  std::string line =
      text::TitleFirst(attr::FindName(*s.actor).TheName("Something")) + " " +
      JoinWords(s.input);
  s.msg.Actor->SendInfo(line);
  // Checked here as well: the command that runs this one may have let its
  // observers hear, and nobody in a crowd sees what others do.
  if (!s.where || !s.where->Crowded()) s.msg.Observer->SendInfo(line);
  s.ok = true;
}

}  // namespace tarnway::cmd
