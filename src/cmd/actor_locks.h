// UnderActorLocks runs a function with the lock of the actor's location held
// and hands back what it returned: for work outside the command loop that
// must see the actor whole (making its player file for the autosave) but
// says nothing to anyone. It takes the lock the command loop would, the
// actor's outermost inventory, and follows the actor if it moves before the
// lock is taken.
//
//   std::optional<PreparedSave> file = UnderActorLocks(
//       player, [](has::Thing& p) { return Prepare(p); });
#ifndef TARNWAY_CMD_ACTOR_LOCKS_H_
#define TARNWAY_CMD_ACTOR_LOCKS_H_

#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

#include "has/thing.h"
#include "has/thing_ptr.h"

namespace tarnway::cmd {

// Runs f(*actor) under the lock of the actor's location: false, without
// running it, for a null actor or one in no location. Thread-safe; f must
// take no location lock of its own.
bool RunUnderActorLocks(const has::ThingPtr& actor,
                        const std::function<void(has::Thing&)>& f);

// As RunUnderActorLocks, returning f's value; nullopt when it did not run.
template <typename F>
auto UnderActorLocks(const has::ThingPtr& actor, F&& f)
    -> std::optional<std::invoke_result_t<F&, has::Thing&>> {
  std::optional<std::invoke_result_t<F&, has::Thing&>> out;
  RunUnderActorLocks(actor, [&](has::Thing& t) { out.emplace(f(t)); });
  return out;
}

}  // namespace tarnway::cmd

#endif  // TARNWAY_CMD_ACTOR_LOCKS_H_
