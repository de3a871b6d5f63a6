// The seven passes that assemble one zone: templates are linked into one
// another directly, every location gets an Inventory and its exits, copies
// of templates are placed into locations, and the templates are freed.
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "attr/action.h"
#include "attr/direction.h"
#include "attr/exits.h"
#include "attr/inventory.h"
#include "attr/location_locks.h"
#include "attr/reset.h"
#include "log/log.h"
#include "recordjar/decode/decode.h"
#include "zones/internal/steps.h"

namespace tarnway::zones::internal {
namespace {

using Table = std::map<std::string, TaggedThing>;

const TaggedThing* find(const Table& table, std::string_view ref) {
  auto it = table.find(std::string(ref));
  return it == table.end() ? nullptr : &it->second;
}

std::vector<std::string> keywordList(const recordjar::Record& record,
                                     const char* field) {
  auto it = record.find(field);
  if (it == record.end()) return {};
  return recordjar::decode::KeywordList(it->second);
}

// The reference without a leading "!", and whether it had one.
std::string_view unbang(std::string_view ref, bool& disabled) {
  disabled = ref.starts_with('!');
  return disabled ? ref.substr(1) : ref;
}

// The Thing's Inventory, given an empty one first when it has none.
has::Inventory& ensureInventory(has::Thing& thing) {
  if (!attr::FindInventory(thing).Found()) thing.Add(attr::NewInventory());
  return attr::FindInventory(thing);
}

// Puts a deep copy of the template into the location's inventory, which the
// caller has locked. A "!" copy waits out of play for its reset; any other
// comes into play and starts acting.
void placeCopy(const has::Thing& tmpl, has::Inventory& into, bool disabled) {
  has::ThingPtr copy = tmpl.DeepCopy();
  into.Add(copy);
  copy->SetOrigins();
  copy->LoadHooks();
  if (disabled) {
    has::Reset& reset = attr::FindReset(*copy);
    reset.Resume();
    // A copy with no time left over would otherwise never come into play:
    // give it its full reset delay instead.
    auto* own = dynamic_cast<attr::Reset*>(&reset);
    if (own != nullptr && own->Found() && !own->Timing().Pending()) {
      reset.Schedule();
    }
    return;
  }
  into.Enable(*copy);
  attr::FindAction(*copy).Schedule();
}

// Pass 1: template INVENTORY references that name templates.
void linkStoreInventories(Zone& zone) {
  log::Printf("  Linking temporary store inventories");
  for (auto& [ref, s] : zone.store) {
    for (const std::string& t_ref : keywordList(s.record, "INVENTORY")) {
      const TaggedThing* t = find(zone.store, t_ref);
      if (t == nullptr) {
        if (find(zone.locations, t_ref) == nullptr) {
          log::Warn("Invalid Inventory reference: ref not found {}", t_ref);
        }
        continue;
      }
      if (Holds(*t->thing, *s.thing)) {
        log::Warn("Recursive Inventory reference: cannot put {} into {}", t_ref,
                  ref);
        continue;
      }
      has::Inventory& inv = ensureInventory(*s.thing);
      attr::LocationLocks lock(inv);
      inv.Add(t->thing);
      inv.Enable(*t->thing);
    }
  }
}

// Pass 2: template LOCATION references that name templates. References to
// locations are placed by pass 6.
void linkStoreLocations(Zone& zone) {
  log::Printf("  Linking temporary store locations");
  for (auto& [ref, s] : zone.store) {
    for (const std::string& t_ref : keywordList(s.record, "LOCATION")) {
      const TaggedThing* t = find(zone.store, t_ref);
      if (t == nullptr) {
        bool disabled = false;
        if (find(zone.locations, unbang(t_ref, disabled)) == nullptr) {
          log::Warn("Invalid Location reference, ref not found {}", t_ref);
        }
        continue;
      }
      if (Holds(*s.thing, *t->thing)) {
        log::Warn("Recursive Location reference: cannot put {} into {}", ref,
                  t_ref);
        continue;
      }
      has::Inventory& inv = ensureInventory(*t->thing);
      attr::LocationLocks lock(inv);
      inv.Add(s.thing);
      inv.Enable(*s.thing);
    }
  }
}

// Pass 3.
void checkExits(Zone& zone) {
  log::Printf("  Checking exits");
  for (auto& [ref, l] : zone.locations) ensureInventory(*l.thing);
}

// Pass 4: EXITS within the zone.
void linkExits(Zone& zone) {
  log::Printf("  Linking exits");
  for (auto& [ref, l] : zone.locations) {
    auto field = l.record.find("EXITS");
    if (field == l.record.end()) continue;
    has::Exits& exits = attr::FindExits(*l.thing);
    for (const auto& [word, e_ref] :
         recordjar::decode::PairList(field->second)) {
      std::optional<uint8_t> dir = attr::NormalizeDirection(word);
      if (!dir) {
        log::Warn("Location {}: invalid direction ignored {}", ref, word);
        continue;
      }
      const TaggedThing* e = find(zone.locations, e_ref);
      if (e == nullptr) {
        log::Warn("Location {}: cannot link {} exit to missing ref {}", ref,
                  attr::ToName(*dir), e_ref);
        continue;
      }
      exits.Link(*dir, attr::FindInventory(*e->thing).Ptr());
    }
  }
}

using Oversize = std::unordered_set<const has::Thing*>;

// Pass 5: copies of the templates a location's INVENTORY names.
void copyInventories(Zone& zone, const Oversize& oversized) {
  log::Printf("  Copying (Inventory)");
  for (auto& [ref, l] : zone.locations) {
    has::Inventory& inv = attr::FindInventory(*l.thing);
    attr::LocationLocks lock(inv);
    for (const std::string& item : keywordList(l.record, "INVENTORY")) {
      bool disabled = false;
      std::string_view t_ref = unbang(item, disabled);
      const TaggedThing* t = find(zone.store, t_ref);
      if (t == nullptr) {
        log::Warn("Invalid Inventory reference: ref not found {}", t_ref);
        continue;
      }
      if (oversized.contains(t->thing.get())) {
        log::Warn("Oversized Inventory reference: cannot put {} into {}", t_ref,
                  ref);
        continue;
      }
      placeCopy(*t->thing, inv, disabled);
    }
  }
}

// Pass 6: copies of templates into the locations their LOCATION names.
void copyLocations(Zone& zone, const Oversize& oversized) {
  log::Printf("  Copying (Location)");
  for (auto& [ref, s] : zone.store) {
    for (const std::string& item : keywordList(s.record, "LOCATION")) {
      bool disabled = false;
      std::string_view l_ref = unbang(item, disabled);
      const TaggedThing* l = find(zone.locations, l_ref);
      if (l != nullptr && oversized.contains(s.thing.get())) {
        log::Warn("Oversized Location reference: cannot put {} into {}", ref,
                  l_ref);
      } else if (l != nullptr) {
        has::Inventory& inv = attr::FindInventory(*l->thing);
        attr::LocationLocks lock(inv);
        placeCopy(*s.thing, inv, disabled);
      } else if (find(zone.store, l_ref) == nullptr) {
        log::Warn("Invalid Location reference, ref not found {}", l_ref);
      }
    }
  }
}

// Pass 7. Every template is taken out of the templates holding it before
// any is freed, so that freeing never goes down a chain of containers,
// however deep; the store's handles keep them alive until then.
void closeStore(Zone& zone) {
  log::Printf("  Closing down temporary store");
  for (auto& [ref, s] : zone.store) {
    has::Inventory& inv = attr::FindInventory(*s.thing);
    if (!inv.Found()) continue;
    for (const has::ThingPtr& t : inv.Everything()) inv.Disable(*t);
    for (const has::ThingPtr& t : inv.Disabled()) inv.Remove(*t);
  }
  for (auto& [ref, s] : zone.store) {
    s.record.clear();
    s.thing->Free();
  }
  zone.store.clear();
}

}  // namespace

void AssembleZone(Zone& zone) {
  linkStoreInventories(zone);
  linkStoreLocations(zone);
  checkExits(zone);
  linkExits(zone);
  const Oversize oversized = Oversized(zone);
  copyInventories(zone, oversized);
  copyLocations(zone, oversized);
  closeStore(zone);
}

}  // namespace tarnway::zones::internal
