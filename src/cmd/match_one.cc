#include "cmd/match_one.h"

#include "attr/inventory.h"
#include "cmd/matcher.h"
#include "cmd/speech.h"
#include "cmd/state.h"

namespace tarnway::cmd {

has::ThingPtr MatchOne(State& s, std::string_view verb) {
  auto [results, unused] = Match(s.words, s.where->Everything(),
                                 attr::FindInventory(*s.actor).Contents());
  if (!unused.empty() || results.empty()) {
    // Named with every word typed, not only the ones left over: EXAMINE
    // GREEN BALL beside a red ball sees no 'GREEN BALL'.
    s.msg.Actor->SendBad("You see no '", JoinWords(s.words), "' to ", verb,
                         ".");
    return nullptr;
  }
  if (results.size() == 1 && !results[0].Unknown.empty()) {
    s.msg.Actor->SendBad("You see no '", results[0].Unknown, "' to ", verb,
                         ".");
    return nullptr;
  }
  if (results.size() == 1 && !results[0].NotEnough.empty()) {
    s.msg.Actor->SendBad("There are not that many '", results[0].NotEnough,
                         "' to ", verb, ".");
    return nullptr;
  }
  if (results.size() != 1) {
    s.msg.Actor->SendBad("You can only ", verb, " one thing at a time.");
    return nullptr;
  }
  return results[0].Thing;
}

}  // namespace tarnway::cmd
