// WHICH: which Things the words name, phrase by phrase in typed order, and
// whether each is here or carried.
#include "attr/inventory.h"
#include "attr/locate.h"
#include "attr/name.h"
#include "cmd/carry.h"
#include "cmd/handler.h"
#include "cmd/matcher.h"
#include "cmd/state.h"
#include "text/list.h"

namespace tarnway::cmd {

void Which(State& s) {
  if (!s.where) return;
  if (s.words.empty()) {
    s.msg.Actor->SendInfo("You look around for nothing in particular.");
    return;
  }
  message::Buffer& out = *s.msg.Actor;
  bool named_thing = false;
  for (const Result& r :
       MatchAll(s.words, attr::FindInventory(*s.actor).Contents(),
                s.where->Everything())) {
    // A phrase without a match is answered and skipped here, before the code below uses *r as a
    // Thing.
    if (SendUnmatched(out, r, Among::kAround, "' here.")) continue;
    named_thing = true;
    std::string name = attr::FindName(*r).Text("something");
    // Candidates come only from the actor's inventory and from s.where, so a match located
    // anywhere but s.where is reported as carried.
    if (attr::FindLocate(*r).Where() == s.where)
      out.SendGood("You see ", name, " here.");
    else
      out.SendGood("You are carrying ", name, ".");
  }
  // Observers get one message for the whole command, not one per phrase; a single matched phrase
  // is enough to choose the first text.
  s.msg.Observer->SendInfo(
      text::TitleFirst(attr::FindName(*s.actor).TheName("Someone")),
      named_thing ? " looks around taking note of various things."
                  : " looks around for something.");
  s.ok = true;
}

}  // namespace tarnway::cmd
