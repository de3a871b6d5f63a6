#include "cmd/door.h"

#include <string>
#include <string_view>
#include <vector>

#include "attr/door.h"
#include "attr/exits.h"
#include "attr/locate.h"
#include "attr/name.h"
#include "cmd/matcher.h"
#include "cmd/speech.h"
#include "cmd/state.h"
#include "text/list.h"

namespace tarnway::cmd {

namespace {

// The texts that differ between the two commands.
struct Words {
  std::string_view verb;     // "open"
  std::string_view does;     // "opens"
  std::string_view already;  // "open"
};
constexpr Words kOpen{"open", "opens", "open"};
constexpr Words kClose{"close", "closes", "closed"};

// The one Thing named, or none after the refusal. OPEN and CLOSE look at
// the ways a match can fail in different orders, so CLOSE RED XYZZY names
// XYZZY and OPEN RED XYZZY names both words.
has::ThingPtr matchDoor(State& s, bool open, const Words& w) {
  auto [results, unused] = Match(s.words, s.where->Everything());
  auto unknown = [&] {
    if (results.size() != 1 || results[0].Unknown.empty()) return false;
    s.msg.Actor->SendBad("You see no '", results[0].Unknown, "' here to ",
                         w.verb, ".");
    return true;
  };
  auto not_enough = [&] {
    if (results.size() != 1 || results[0].NotEnough.empty()) return false;
    s.msg.Actor->SendBad("There are not that many '", results[0].NotEnough,
                         "' here to ", w.verb, ".");
    return true;
  };
  auto words_left = [&] {
    if (unused.empty()) return false;
    s.msg.Actor->SendBad("You see no '", JoinWords(s.words), "' here to ",
                         w.verb, ".");
    return true;
  };
  bool refused = open ? words_left() || unknown() || not_enough()
                      : unknown() || not_enough() || words_left();
  if (refused) return nullptr;
  if (results.size() != 1) {
    s.msg.Actor->SendBad("You can only ", w.verb, " one thing at a time.");
    return nullptr;
  }
  return results[0].Thing;
}

}  // namespace

void WorkDoor(State& s, bool open) {
  const Words& w = open ? kOpen : kClose;
  if (s.words.empty()) {
    s.msg.Actor->SendInfo("What did you want to ", w.verb, "?");
    return;
  }
  if (!s.where) return;  // only what stands somewhere can work a door
  has::ThingPtr thing = matchDoor(s, open, w);
  if (!thing) return;

  const std::string t = attr::FindName(*thing).TheName("something");
  has::Door& door = attr::FindDoor(*thing);
  if (!door.Found()) {
    s.msg.Actor->SendBad("You cannot ", w.verb, " ", t, ".");
    return;
  }
  if (open ? door.Opened() : door.Closed()) {
    s.msg.Actor->SendInfo(text::TitleFirst(t), " is already ", w.already, ".");
    return;
  }

  // The door stands between two locations and both hear it: hold the one
  // behind it before anything changes, and wherever its sides are now (one
  // carried or walked off shares the state still).
  has::Thing* here = s.where->Parent();
  has::InventoryPtr other =
      here ? attr::FindExits(*here).LeadsTo(door.Direction()) : nullptr;
  bool asked = false;
  std::vector<has::InventoryPtr> wanted{other};
  for (const has::ThingPtr& side : door.Sides()) {
    wanted.push_back(attr::FindLocate(*side).Where());
  }
  for (const has::InventoryPtr& inventory : wanted) {
    if (!s.CanLock(inventory)) {
      s.AddLock(inventory);
      asked = true;
    }
  }
  if (asked) return;

  if (open) {
    door.Open();
  } else {
    door.Close();
  }

  message::Buffers other_side;
  if (other) other_side = s.msg.Observers.Filter({other.get()});
  if (s.actor == thing) {
    // The door returning by itself: no one did it.
    other_side.SendInfo(text::TitleFirst(t), " ", w.does, ".");
    s.msg.Observer->SendInfo(text::TitleFirst(t), " ", w.does, ".");
  } else {
    const std::string n = attr::FindName(*thing).Text(t);
    const std::string a = attr::FindName(*s.actor).TheName("Someone");
    s.msg.Actor->SendGood("You ", w.verb, " ", t, ".");
    s.msg.Observer->SendInfo(text::TitleFirst(a), " ", w.does, " ", n, ".");
    other_side.SendInfo(text::TitleFirst(n), " ", w.does, ".");
  }
  s.ok = true;
}

}  // namespace tarnway::cmd
