// Containment tests: IsParent follows Locate upward; Holds searches
// inventories downward; Oversized measures what copies would make.
#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <utility>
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

bool IsParent(const has::Thing& p, const has::Thing& t) {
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

std::unordered_set<const has::Thing*> Oversized(const Zone& zone) {
  // Things a copy makes (stopping just past the limit) and its depth, per
  // template, worked out children first with an explicit stack.
  struct Size {
    uint64_t things = 1;
    uint64_t depth = 1;
  };
  std::unordered_map<const has::Thing*, Size> sizes;
  std::unordered_set<const has::Thing*> open;
  std::vector<std::pair<const has::Thing*, bool>> todo;
  for (const auto& [ref, s] : zone.store)
    todo.push_back({s.thing.get(), false});
  while (!todo.empty()) {
    auto [at, children_done] = todo.back();
    todo.pop_back();
    if (sizes.contains(at)) continue;
    const has::ThingList held = allHeld(attr::FindInventory(*at));
    if (!children_done) {
      // A ring (which pass 1 and 2 refuse) counts as nothing inside.
      if (!open.insert(at).second) continue;
      todo.push_back({at, true});
      for (const has::ThingPtr& t : held) {
        if (!sizes.contains(t.get())) todo.push_back({t.get(), false});
      }
      continue;
    }
    Size size;
    for (const has::ThingPtr& t : held) {
      auto it = sizes.find(t.get());
      if (it == sizes.end()) continue;
      size.things =
          std::min(size.things + it->second.things, kMaxCopyThings + 1);
      size.depth = std::max(size.depth, it->second.depth + 1);
    }
    sizes[at] = size;
  }
  std::unordered_set<const has::Thing*> oversized;
  for (const auto& [thing, size] : sizes) {
    if (size.things > kMaxCopyThings || size.depth > kMaxCopyDepth) {
      oversized.insert(thing);
    }
  }
  return oversized;
}

}  // namespace internal
}  // namespace tarnway::zones
