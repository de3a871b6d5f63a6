// LOOK, L: the actor's location, its descriptions, who and what is here and
// the exits. Any words are ignored.
#include "attr/description.h"
#include "attr/exits.h"
#include "attr/name.h"
#include "cmd/handler.h"
#include "cmd/state.h"
#include "text/list.h"

namespace tarnway::cmd {

namespace {

// The colour of the location's name and exits.
constexpr std::string_view kCyan = "\x1b[36m";

// Who and what the actor sees here; false when nothing was listed.
bool listPresent(State& s) {
  message::Buffer& out = *s.msg.Actor;
  if (s.where->Crowded()) {
    out.Send(message::kGreen, "You see a crowd here.");
    return true;
  }
  bool listed = false;
  for (const has::ThingPtr& p : s.where->Players()) {
    if (p == s.actor) continue;
    out.Send(message::kGreen, "You see ", attr::FindName(*p).Text("someone"),
             " here.");
    listed = true;
  }
  for (const has::ThingPtr& t : s.where->Contents()) {
    out.Send(message::kYellow, "You see ", attr::FindName(*t).Text("something"),
             " here.");
    listed = true;
  }
  return listed;
}

}  // namespace

void Look(State& s) {
  if (!s.where || s.where->Parent() == nullptr) return;  // nowhere to see
  const has::Thing& here = *s.where->Parent();
  message::Buffer& out = *s.msg.Actor;

  out.Send(kCyan, text::TitleFirst(attr::FindName(here).Text("Somewhere")),
           message::kReset);
  out.Send("");
  // All descriptions make one paragraph.
  for (const has::Describer* d : attr::FindAllDescription(here))
    out.Append(d->Describe());
  out.Send("");
  if (listPresent(s)) out.Send("");
  out.Send(kCyan, attr::FindExits(here).List());

  s.msg.Observer->SendInfo(
      text::TitleFirst(attr::FindName(*s.actor).Text("Someone")),
      " starts looking around.");
  s.ok = true;
}

}  // namespace tarnway::cmd
