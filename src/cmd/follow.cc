// FOLLOW <player> and FOLLOW alone, and the followers a leader's move
// brings along.
#include "cmd/follow.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "attr/fights.h"
#include "attr/name.h"
#include "attr/player.h"
#include "attr/vetoes.h"
#include "cmd/handler.h"
#include "cmd/player_links.h"
#include "cmd/speech.h"
#include "cmd/state.h"
#include "text/list.h"

namespace tarnway::cmd {

namespace {

std::string nameOf(const has::Thing& t, const char* preset) {
  return attr::FindName(t).TheName(preset);
}

// The first veto of the follower's move by anything in `left` or by the
// location itself, as a move of its own would meet it.
has::VetoPtr followVeto(const has::Thing& follower, has::Inventory& left,
                        const std::string& word) {
  std::vector<const has::Thing*> things;
  for (const has::ThingPtr& t : left.Everything()) things.push_back(t.get());
  things.push_back(left.Parent());
  for (const has::Thing* t : things) {
    if (t == nullptr) continue;
    for (const has::Vetoes* v : attr::FindAllVetoes(*t)) {
      if (has::VetoPtr veto = v->Check(follower, word)) return veto;
    }
  }
  return nullptr;
}

// Delivers what the new location's observer buffer holds now to its
// players but the actor and `also_not`.
void deliverHere(State& s, const has::Thing* also_not) {
  has::ThingList players = s.where->Players();
  s.msg.Observer->DeliverTo([&](std::string_view text) {
    for (const has::ThingPtr& p : players) {
      if (p == s.actor || p.get() == also_not) continue;
      attr::FindPlayer(*p).Write(text);
    }
  });
}

// The follower's own view of the move, delivered at once: it goes first
// among the follower's texts, before what the next follower's arrival
// shows it.
void showFollower(State& s, const has::ThingPtr& follower,
                  const std::string& leader, std::string_view way) {
  s.participant = follower;
  std::swap(s.actor, s.participant);
  std::swap(s.msg.Actor, s.msg.Participant);
  s.msg.Actor->SendInfo("You follow ", leader, " ", way, ".");
  s.scriptActor("LOOK");
  std::swap(s.actor, s.participant);
  std::swap(s.msg.Actor, s.msg.Participant);
  s.msg.Participant->Deliver(attr::FindPlayer(*follower));
  s.participant = nullptr;
}

}  // namespace

void BringFollowers(State& s, has::Inventory& left, std::string_view way) {
  // The table is asked once for the leader's followers, not once for each
  // player here: a crowded room would take its lock a thousand times a move.
  const std::vector<const has::Thing*> linked = Follows().LinkedTo(*s.actor);
  if (linked.empty()) return;
  has::ThingList followers;
  for (const has::ThingPtr& p : left.Players()) {
    // One in a fight stays to finish it.
    if (std::find(linked.begin(), linked.end(), p.get()) != linked.end() &&
        !attr::Opponent(*p))
      followers.push_back(p);
  }
  if (followers.empty()) return;
  message::Buffer* gone = s.msg.Observers.Find(&left);
  const std::string leader = nameOf(*s.actor, "someone");
  deliverHere(s, nullptr);
  std::vector<std::string> came;
  for (const has::ThingPtr& f : followers) {
    if (has::VetoPtr veto = followVeto(*f, left, s.cmd)) {
      s.participant = f;
      s.msg.Participant->SendBad(veto->Message());
      s.msg.Participant->Deliver(attr::FindPlayer(*f));
      s.participant = nullptr;
      continue;
    }
    left.Move(*f, *s.where);
    const std::string name = nameOf(*f, "someone");
    if (gone)
      gone->SendInfo("You see ", name, " follow ", leader, " ", way, ".");
    s.msg.Observer->SendInfo("You see ", name, " enter behind ", leader, ".");
    deliverHere(s, f.get());
    showFollower(s, f, leader, way);
    came.push_back(name);
  }
  if (came.empty()) return;
  s.msg.Actor->SendInfo(text::TitleFirst(text::List(came)),
                        came.size() == 1 ? " follows you." : " follow you.");
}

void Follow(State& s) {
  if (s.words.empty()) {
    has::ThingPtr leader = Follows().Get(*s.actor);
    if (!leader) {
      s.msg.Actor->SendInfo("You are not following anyone.");
      return;
    }
    Follows().Clear(*s.actor);
    s.participant = leader;
    s.msg.Actor->SendGood("You stop following ", nameOf(*leader, "someone"),
                          ".");
    s.msg.Participant->SendInfo(text::TitleFirst(nameOf(*s.actor, "someone")),
                                " stops following you.");
    s.ok = true;
    return;
  }
  if (!s.where) return;
  has::ThingPtr leader = FindListener(s);
  if (s.words[0] == "ME" || s.words[0] == "SELF" || leader == s.actor) {
    s.msg.Actor->SendBad("You cannot follow yourself.");
    return;
  }
  if (!leader) {
    s.msg.Actor->SendBad("There is no '", s.words[0], "' here to follow.");
    return;
  }
  std::string name = nameOf(*leader, "someone");
  if (Follows().Get(*s.actor) == leader) {
    s.msg.Actor->SendInfo("You are already following ", name, ".");
    return;
  }
  Follows().Set(*s.actor, leader);
  s.participant = leader;
  std::string who = text::TitleFirst(nameOf(*s.actor, "someone"));
  s.msg.Actor->SendGood("You start following ", name, ".");
  s.msg.Participant->SendInfo(who, " starts following you.");
  s.msg.Observer->SendInfo(who, " falls in behind ", name, ".");
  s.ok = true;
}

}  // namespace tarnway::cmd
