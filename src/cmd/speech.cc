/*
 * Finds who hears spoken words and builds the message. Sounds that carry first gather rings of
 * locations and their locks through HoldNearby, then reach the outer rings through TellRing.
 * Private messages go to a listener found by alias or name, with TellAfar filling both sides'
 * buffers in the State.
 */
#include "cmd/speech.h"

#include <fmt/format.h>

#include "attr/alias.h"
#include "attr/exits.h"
#include "attr/name.h"
#include "cmd/gmcp.h"
#include "cmd/player_links.h"
#include "cmd/state.h"
#include "stats/player_list.h"
#include "text/list.h"
#include "text/strings.h"

namespace tarnway::cmd {

bool HoldNearby(State& s, int radius, Rings& rings) {
  has::Thing* here = s.where->Parent();
  const has::Exits& exits = here ? attr::FindExits(*here) : attr::Exits::Null();
  rings = exits.Within(radius, s.where);
  // Ask for every missing lock in one pass so the set grows only once.
  bool asked = false;
  for (const auto& ring : rings) {
    for (const has::InventoryPtr& where : ring) {
      // AddLock extends s.locks at once, so a location listed twice, or two sharing an outermost
      // inventory, is asked for only once. The longer list makes State::sync run the handler
      // again, which builds the rings afresh.
      if (!s.CanLock(where)) {
        s.AddLock(where);
        asked = true;
      }
    }
  }
  return !asked;
}

void TellRing(State& s, const Rings& rings, size_t ring,
              std::string_view text) {
  if (ring >= rings.size()) return;
  s.msg.Observers.Filter(rings[ring]).SendInfo(text);
}

has::ThingPtr FindListener(const State& s) {
  if (s.words.empty()) return nullptr;
  has::ThingPtr listener;
  for (const has::ThingPtr& p : s.where->Players()) {
    if (attr::FindAlias(*p).HasAlias(s.words[0])) listener = p;
  }
  return listener;
}

has::ThingPtr FindPlayerInGame(const State& s, std::string_view word) {
  for (const auto& p : stats::Players().Things(s.actor.get())) {
    if (text::ToUpper(attr::FindName(*p).Text("")) == word)
      return std::const_pointer_cast<has::Thing>(p);
  }
  return nullptr;
}

void TellAfar(State& s, const has::ThingPtr& listener,
              std::string_view message) {
  // deliverToOthers sends the participant buffer only when a participant is set.
  s.participant = listener;
  const std::string name = attr::FindName(*listener).TheName("someone");
  const std::string who =
      text::TitleFirst(attr::FindName(*s.actor).TheName("Someone"));
  const std::string told = fmt::format("You tell {}: {}", name, message);
  const std::string heard = fmt::format("{} tells you: {}", who, message);
  s.msg.Actor->SendGood(told);
  s.msg.Participant->SendInfo(heard);
  GmcpChannelText(*s.actor, "tell", who, told);
  GmcpChannelText(*listener, "tell", who, heard);
  LastTellers().Set(*listener, s.actor);
  s.ok = true;
}

std::string MessageAfterListener(const State& s) {
  if (s.words.empty()) return {};
  // input keeps case and stop words while words does not, so the listener is matched by
  // upper-cased text, not by position: with input {at, Bob, Hi} and words {BOB, HI}, i stops at 1
  // and "Hi" is returned.
  for (size_t i = 0; i < s.input.size(); ++i) {
    if (text::ToUpper(s.input[i]) == s.words[0])
      return JoinWords(std::span(s.input).subspan(i + 1));
  }
  return {};
}

std::string JoinWords(std::span<const std::string> words) {
  std::string joined;
  for (size_t i = 0; i < words.size(); ++i) {
    if (i > 0) joined.push_back(' ');
    joined.append(words[i]);
  }
  return joined;
}

}  // namespace tarnway::cmd
