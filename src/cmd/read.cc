// READ: the writing on one Thing here or carried. Vetoes are not asked:
// reading never changes anything.
#include "attr/name.h"
#include "attr/writing.h"
#include "cmd/handler.h"
#include "cmd/match_one.h"
#include "cmd/state.h"

namespace tarnway::cmd {

void Read(State& s) {
  if (!s.where) return;
  if (s.words.empty()) {
    s.msg.Actor->SendInfo("Did you want to read something specific?");
    return;
  }
  has::ThingPtr thing = MatchOne(s, "read");
  if (!thing) return;
  std::string the_name = attr::FindName(*thing).TheName("something");
  std::string writing = attr::FindWriting(*thing).Text();
  if (writing.empty()) {
    s.msg.Actor->SendBad("You see no writing on ", the_name, " to read.");
    return;
  }
  s.msg.Actor->SendGood("You read ", the_name, ".", message::kReset, "\n",
                        writing);
  s.msg.Observer->SendInfo(
      "You see ", attr::FindName(*s.actor).TheName("Someone"), " read ",
      attr::FindName(*thing).Text("something"), ".");
  s.ok = true;
}

}  // namespace tarnway::cmd
