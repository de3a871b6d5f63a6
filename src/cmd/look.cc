// LOOK, L: the actor's location, its descriptions, who and what is here and
// the exits. With words, the forms players type by habit: LOOK <thing> and
// LOOK AT <thing> examine it, LOOK IN <container> shows what it holds, and
// LOOK <direction> shows what lies that way when the way is open, and LOOK
// ME (or SELF) looks the actor over.
#include <optional>
#include <string>
#include <vector>

#include "attr/body.h"
#include "attr/description.h"
#include "attr/direction.h"
#include "attr/door.h"
#include "attr/exits.h"
#include "attr/inventory.h"
#include "attr/name.h"
#include "attr/player.h"
#include "attr/vetoes.h"
#include "cmd/carry.h"
#include "cmd/gmcp.h"
#include "cmd/handler.h"
#include "cmd/matcher.h"
#include "cmd/self.h"
#include "cmd/speech.h"
#include "cmd/state.h"
#include "sync/thread_spare.h"
#include "text/list.h"
#include "text/strings.h"

namespace tarnway::cmd {

namespace {

struct PresentSpare {};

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
  // Every LOOK lists them: in storage this thread keeps.
  has::ThingList here = sync::TakeSpare<has::ThingList, PresentSpare>();
  s.where->PlayersInto(here);
  for (const has::ThingPtr& p : here) {
    if (p == s.actor) continue;
    out.Send(message::kGreen, "You see ", attr::FindName(*p).Text("someone"),
             " here.");
    listed = true;
  }
  s.where->ContentsInto(here);
  for (const has::ThingPtr& t : here) {
    out.Send(message::kYellow, "You see ", attr::FindName(*t).Text("something"),
             " here.");
    listed = true;
  }
  sync::GiveSpare<has::ThingList, PresentSpare>(here);
  return listed;
}

// LOOK IN <container>: what it holds, without taking anything out.
void lookIn(State& s, const std::vector<std::string>& words) {
  message::Buffer& out = *s.msg.Actor;
  auto [results, rest] =
      Match(words, attr::FindInventory(*s.actor).Contents(), EverythingHere(s));
  if (!rest.empty()) {
    out.SendBad("You see no '", JoinWords(words), "' to look into.");
    return;
  }
  if (results.size() > 1) {
    out.SendBad("You can only look into one thing at a time.");
    return;
  }
  const Result& r = results.front();
  if (SendUnmatched(out, r, Among::kAround, "' to look into.")) return;
  const has::Thing& thing = *r;
  std::string the_name = TheNameOf(thing, "something");
  const has::Inventory& inside = attr::FindInventory(thing);
  // What a creature or a player carries is examined, not looked into.
  if (!inside.Found() || attr::FindBody(thing).Found() ||
      attr::FindPlayer(thing).Found()) {
    out.SendBad("You cannot look into ", the_name, ".");
    return;
  }
  if (has::VetoPtr veto = FirstVeto(*s.actor, {&thing, s.where->Parent()},
                                    {"EXAMINE", "EXAM"})) {
    out.SendBad(veto->Message());
    return;
  }
  out.SendGood("You look into ", the_name, ".", message::kReset);
  std::string held = inside.List();
  out.Send(held.empty() ? "It is empty." : held);
  s.msg.Observer->SendInfo(text::TitleFirst(TheNameOf(*s.actor, "Someone")),
                           " looks into ", NameOf(thing, "something"), ".");
  s.ok = true;
}

// LOOK <direction>: the place the exit leads to, unless a closed door is in
// the way. False when the word is no direction with an exit from here.
bool lookAlong(State& s, const has::Thing& here, uint8_t direction) {
  has::InventoryPtr to = attr::FindExits(here).LeadsTo(direction);
  std::string_view way = attr::ToName(direction);
  message::Buffer& out = *s.msg.Actor;
  if (!to) {
    out.SendInfo("You see no way ", way, " from here.");
    return true;
  }
  for (const has::ThingPtr& t : s.where->Everything()) {
    const has::Door& door = attr::FindDoor(*t);
    if (door.Found() && door.Direction() == direction && door.Closed()) {
      out.SendInfo(text::TitleFirst(TheNameOf(*t, "something")),
                   " is closed: you cannot see beyond it.");
      return true;
    }
  }
  if (!s.CanLock(to)) {
    s.AddLock(to);
    return true;
  }
  const has::Thing* there = to->Parent();
  if (there == nullptr) return false;
  out.SendGood("Looking ", way, " you see ",
               attr::FindName(*there).Text("somewhere"), ".", message::kReset);
  for (const has::Describer* d : attr::FindAllDescription(*there))
    out.Append(d->Describe());
  s.msg.Observer->SendInfo(text::TitleFirst(TheNameOf(*s.actor, "Someone")),
                           " looks ", way, ".");
  s.ok = true;
  return true;
}

// The words after LOOK; true when they were handled. The state's words are
// left alone: the handler may run again in a later pass.
bool lookWithWords(State& s, const has::Thing& here) {
  if (s.words.empty()) return false;
  std::vector<std::string> words = s.words;
  const std::string first = text::ToUpper(s.input.front());
  if (first == "IN" || first == "INTO" || first == "INSIDE") {
    if (words.front() == "INSIDE") words.erase(words.begin());
    if (words.empty()) return false;
    lookIn(s, words);
    return true;
  }
  const bool at = words.front() == "AT";
  if (at) {
    if (words.size() == 1) return false;
    words.erase(words.begin());
  }
  if (words.size() == 1 && (words.front() == "ME" || words.front() == "SELF")) {
    LookSelf(s);
    return true;
  }
  if (!at && words.size() == 1) {
    if (std::optional<uint8_t> direction =
            attr::NormalizeDirection(words.front());
        direction && attr::FindExits(here).Found()) {
      if (lookAlong(s, here, *direction)) return true;
    }
  }
  s.scriptAll("EXAMINE", JoinWords(words));
  return true;
}

}  // namespace

void Look(State& s) {
  if (!s.where || s.where->Parent() == nullptr) return;  // nowhere to see
  if (lookWithWords(s, *s.where->Parent())) return;
  const has::Thing& here = *s.where->Parent();
  message::Buffer& out = *s.msg.Actor;
  GmcpRoomInfo(*s.actor, here);  // for the client's mapper

  out.Send(kCyan, text::TitleFirst(attr::FindName(here).Text("Somewhere")),
           message::kReset);
  out.Send("");
  // All descriptions make one paragraph.
  for (const has::Describer* d : attr::FindAllDescription(here))
    out.Append(d->Describe());
  out.Send("");
  if (listPresent(s)) out.Send("");
  out.Send(kCyan, attr::FindExits(here).ListText());

  s.msg.Observer->SendInfo(
      text::TitleFirst(attr::FindName(*s.actor).Text("Someone")),
      " starts looking around.");
  s.ok = true;
}

}  // namespace tarnway::cmd
