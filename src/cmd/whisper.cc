// WHISPER: the actor speaks to one player here, whom the first word names;
// the others here only see it happen and nobody further away hears a thing.
#include "attr/name.h"
#include "cmd/handler.h"
#include "cmd/speech.h"
#include "cmd/state.h"
#include "text/list.h"

namespace tarnway::cmd {

void Whisper(State& s) {
  if (!s.where) return;
  if (s.words.empty()) {
    s.msg.Actor->SendInfo("You go to whisper something to someone...");
    return;
  }
  s.participant = FindListener(s);
  if (!s.participant) {
    s.msg.Actor->SendBad("There is no '", s.words[0], "' here to whisper to.");
    return;
  }
  std::string message = MessageAfterListener(s);
  std::string listener = attr::FindName(*s.participant).TheName("someone");
  if (message.empty()) {
    s.msg.Actor->SendBad("What did you want to whisper to ", listener, "?");
    return;
  }
  std::string who =
      text::TitleFirst(attr::FindName(*s.actor).TheName("Someone"));
  s.msg.Actor->SendGood("You whisper to ", listener, ": ", message);
  s.msg.Participant->SendInfo(who, " whispers to you: ", message);
  s.msg.Observer->SendInfo(who, " whispers something to ", listener, ".");
  s.ok = true;
}

}  // namespace tarnway::cmd
