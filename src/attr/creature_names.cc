/*
 * Keeps a process-wide set of creatures' aliases, filled by AddCreatureNames and searched by
 * IsCreatureName whatever the case of the name. Names stay until ClearCreatureNames, even if the
 * creature goes. One mutex guards the set.
 */
#include "attr/creature_names.h"

#include <set>
#include <string>

#include "attr/alias.h"
#include "attr/body.h"
#include "attr/gender.h"
#include "attr/health.h"
#include "attr/player.h"
#include "sync/mutex.h"
#include "text/strings.h"

namespace tarnway::attr {
namespace {

struct Names {
  sync::Mutex mu;
  std::set<std::string, std::less<>> upper GUARDED_BY(mu);
};

Names& names() {
  static Names* n = new Names;  // never destroyed: used until exit
  return *n;
}

}  // namespace

void AddCreatureNames(const has::Thing& thing) {
  if (FindPlayer(thing).Found()) return;
  // Any one of the three is enough to count as a creature.
  if (!FindBody(thing).Found() && !FindHealth(thing).Found() &&
      !FindGender(thing).Found()) {
    return;
  }
  // Read before the mutex is taken, so the Thing's lock is not awaited while holding it.
  std::vector<std::string> aliases = FindAlias(thing).Aliases();
  Names& n = names();
  sync::MutexLock lock(n.mu);
  for (std::string& a : aliases) n.upper.insert(std::move(a));
}

bool IsCreatureName(std::string_view name) {
  const std::string upper = text::ToUpper(name);
  Names& n = names();
  sync::MutexLock lock(n.mu);
  return n.upper.contains(upper);
}

void ClearCreatureNames() {
  Names& n = names();
  sync::MutexLock lock(n.mu);
  n.upper.clear();
}

}  // namespace tarnway::attr
