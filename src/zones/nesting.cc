// Containment tests: isParent follows Locate upward; Holds searches
// inventories downward.
#include <unordered_set>
#include <vector>

#include "attr/inventory.h"
#include "attr/locate.h"
#include "zones/internal/steps.h"
#include "zones/zones.h"

namespace tarnway::zones {
namespace {

// True when p is t or t encloses p: p's Locate, that inventory's owner, its
// Locate, and so on. A cycle made by bad data ends the walk.
bool isOrEncloses(const has::Thing& t, const has::Thing& p) {
  std::unordered_set<const has::Thing*> seen;
  const has::Thing* at = &p;
  while (at != nullptr && seen.insert(at).second) {
    if (at == &t) return true;
    has::InventoryPtr where = attr::FindLocate(*at).Where();
    at = where ? where->Parent() : nullptr;
  }
  return false;
}

std::vector<has::ThingPtr> allHeld(const has::Inventory& inv) {
  has::ThingList held = inv.Everything();
  has::ThingList disabled = inv.Disabled();
  held.insert(held.end(), disabled.begin(), disabled.end());
  return held;
}

}  // namespace

bool isParent(const has::Thing& p, const has::Thing& t) {
  if (isOrEncloses(t, p)) return true;
  for (const has::ThingPtr& inside : allHeld(attr::FindInventory(t))) {
    if (isOrEncloses(*inside, p)) return true;
  }
  return false;
}

namespace internal {

bool Holds(const has::Thing& outer, const has::Thing& inner) {
  std::unordered_set<const has::Thing*> seen{&outer};
  std::vector<const has::Thing*> todo{&outer};
  while (!todo.empty()) {
    const has::Thing* at = todo.back();
    todo.pop_back();
    if (at == &inner) return true;
    for (const has::ThingPtr& inside : allHeld(attr::FindInventory(*at))) {
      if (seen.insert(inside.get()).second) todo.push_back(inside.get());
    }
  }
  return false;
}

}  // namespace internal
}  // namespace tarnway::zones
