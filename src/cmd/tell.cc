// TELL and TALK: the actor speaks to one player, whom the first word names.
// Said to a player here, the others here hear it too, and players one move
// away hear that someone is talking; a player in the game elsewhere hears
// it alone. Either way the listener can REPLY.
#include "attr/name.h"
#include "cmd/gmcp.h"
#include "cmd/handler.h"
#include "cmd/player_links.h"
#include "cmd/speech.h"
#include "cmd/state.h"
#include "text/list.h"

namespace tarnway::cmd {

namespace {

// A listener named without a message.
void askWhat(State& s, bool talk, const std::string& listener) {
  if (talk)
    s.msg.Actor->SendInfo("What did you want say to ", listener, "?");
  else
    s.msg.Actor->SendBad("What did you want to tell ", listener, "?");
}

}  // namespace

void Tell(State& s) {
  if (!s.where) return;
  bool talk = s.cmd == "TALK";
  if (s.words.empty()) {
    s.msg.Actor->SendInfo(talk ? "Who did you want to talk to?"
                               : "You go to tell someone something...");
    return;
  }
  // Looked for again on every pass: the listener may have left meanwhile.
  s.participant = FindListener(s);
  if (!s.participant) {
    if (has::ThingPtr afar = FindPlayerInGame(s, s.words[0])) {
      std::string message = MessageAfterListener(s);
      if (message.empty()) {
        askWhat(s, talk, attr::FindName(*afar).TheName("someone"));
        return;
      }
      TellAfar(s, afar, message);
      return;
    }
    s.msg.Actor->SendBad("There is no '", s.words[0], "' here to talk to.");
    return;
  }
  Rings rings;
  if (!HoldNearby(s, 1, rings)) return;

  std::string message = MessageAfterListener(s);
  std::string listener = attr::FindName(*s.participant).TheName("someone");
  if (message.empty()) {
    askWhat(s, talk, listener);
    return;
  }
  std::string who =
      text::TitleFirst(attr::FindName(*s.actor).TheName("Someone"));
  s.msg.Actor->SendGood("You say to ", listener, ": ", message);
  s.msg.Participant->SendInfo(who, " says to you: ", message);
  s.msg.Observer->SendInfo(who, " says to ", listener, ": ", message);
  for (const has::ThingPtr& p : s.where->Players()) {
    GmcpChannelText(*p, "tell", who,
                    p == s.actor ? "You say to " + listener + ": " + message
                    : p == s.participant
                        ? who + " says to you: " + message
                        : who + " says to " + listener + ": " + message);
  }
  TellRing(s, rings, 1, "You hear talking nearby.");
  LastTellers().Set(*s.participant, s.actor);
  s.ok = true;
}

}  // namespace tarnway::cmd
