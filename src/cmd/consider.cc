// CONSIDER: sizes up a Thing here for a fight, in words: how hardy it is
// against the actor, how hard it hits, and how a fight would likely go.
#include <cmath>
#include <string>
#include <string_view>

#include "attr/combat.h"
#include "attr/health.h"
#include "attr/name.h"
#include "attr/player.h"
#include "cmd/handler.h"
#include "cmd/matcher.h"
#include "cmd/speech.h"
#include "cmd/state.h"
#include "cmd/strike.h"
#include "text/list.h"
#include "text/strings.h"

namespace tarnway::cmd {

namespace {

// The word for how `theirs` compares with `ours` (both above zero).
std::string_view compared(double theirs, double ours,
                          std::string_view much_less, std::string_view less,
                          std::string_view same, std::string_view more,
                          std::string_view much_more) {
  // The bounds come in reciprocal pairs, 0.5 with 2 and 0.8 with 1.25, and a ratio exactly on one
  // takes the milder word. So 30 against 20 gives 1.5, "more", and 20 against 30 gives 0.67,
  // "less".
  const double r = theirs / ours;
  if (r < 0.5) return much_less;
  if (r < 0.8) return less;
  if (r <= 1.25) return same;
  if (r <= 2) return more;
  return much_more;
}

double average(const has::Damage& d) {
  // Casting the sum before halving keeps the half: blows of 1 to 4 average 2.5, not 2.
  return static_cast<double>(d.low + d.high) / 2;
}

// Seconds to wear `health` down at `damage` a blow, a blow a `round`.
double timeToKill(int64_t health, double damage,
                  std::chrono::nanoseconds round) {
  // A blow that does nothing never wears anyone down; verdict tests for this infinity before it
  // divides.
  if (damage <= 0) return INFINITY;
  // Part of a blow still costs a whole one: 10 health at 4 a blow takes 3 blows, 9 seconds with a
  // 3 second round.
  const double blows = std::ceil(static_cast<double>(health) / damage);
  return blows * std::chrono::duration<double>(round).count();
}

std::string verdict(double we_need, double they_need) {
  if (std::isinf(they_need)) return "It would hardly put up a fight.";
  // Above 1 the actor outlasts the target: 9 seconds needed against the target's 24 gives about
  // 2.7, a fight it should win.
  const double r = they_need / we_need;
  if (r >= 3) return "You could win that fight with your eyes shut.";
  if (r >= 1.5) return "You should win that fight.";
  if (r >= 0.9) return "It would be a close fight.";
  if (r >= 0.5) return "You would probably lose that fight.";
  return "That fight would be the death of you.";
}

}  // namespace

void Consider(State& s) {
  if (s.words.empty()) {
    s.msg.Actor->SendInfo("You go to consider... someone?");
    return;
  }
  if (!s.where) return;
  auto [results, unused] = Match(s.words, s.where->Everything());
  // Goes on only with one complete match and no words left over. Several matches get their own
  // answer only when every word was used; otherwise the typed words are quoted back.
  if (!unused.empty() || results.size() != 1 || !results[0].Unknown.empty() ||
      !results[0].NotEnough.empty()) {
    if (results.size() > 1 && unused.empty()) {
      s.msg.Actor->SendBad("You can only consider one at a time.");
    } else {
      s.msg.Actor->SendBad("You see no '", JoinWords(s.words),
                           "' to consider.");
    }
    return;
  }
  const has::ThingPtr& target = results[0].Thing;
  const std::string v = attr::FindName(*target).TheName("something");
  if (target == s.actor) {
    s.msg.Actor->SendInfo("You look yourself over. You will do.");
    s.ok = true;
    return;
  }
  has::Health& theirs = attr::FindHealth(*target);
  if (!theirs.Found()) {
    s.msg.Actor->SendInfo(text::TitleFirst(v), " is not something to fight.");
    s.ok = true;
    return;
  }
  // At least 1 on both sides, so that compared never divides by zero and timeToKill counts at
  // least one blow.
  const int64_t their_health = std::max<int64_t>(1, theirs.State().first);
  const int64_t our_health =
      std::max<int64_t>(1, attr::FindHealth(*s.actor).State().first);
  // The floor of 0.5 keeps the actor's time to kill finite, which verdict relies on.
  const double our_blow = std::max(0.5, average(DamageOf(*s.actor)));
  // A target that is no player and has no Combat gets a blow of 0, which picks the words about not
  // fighting back and makes its time to kill infinite.
  const bool fights_back =
      attr::FindPlayer(*target).Found() || attr::FindCombat(*target).Found();
  const double their_blow = fights_back ? average(DamageOf(*target)) : 0;

  const std::string who = text::TitleFirst(v);
  std::string health_words(
      compared(static_cast<double>(their_health),
               static_cast<double>(our_health), " looks far weaker than you",
               " looks weaker than you", " looks about as hardy as you",
               " looks hardier than you", " looks far hardier than you"));
  std::string blow_words =
      their_blow <= 0 ? " and does not look like fighting back."
                      : std::string(compared(
                            their_blow, our_blow, " and hits far less hard.",
                            " and hits less hard.", " and hits about as hard.",
                            " and hits harder.", " and hits far harder."));
  s.msg.Actor->SendInfo(who, health_words, blow_words);
  // The actor's time goes first and the target's second; swapped, the verdict would be turned
  // about.
  s.msg.Actor->SendInfo(
      verdict(timeToKill(their_health, our_blow, RoundOf(*s.actor)),
              timeToKill(our_health, their_blow, RoundOf(*target))));
  s.ok = true;
}

}  // namespace tarnway::cmd
