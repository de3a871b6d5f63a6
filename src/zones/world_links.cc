// The steps after every file is read: exits between zones, emptying the
// records, and the other sides of doors.
#include <optional>
#include <string>

#include "attr/direction.h"
#include "attr/door.h"
#include "attr/exits.h"
#include "attr/inventory.h"
#include "attr/locate.h"
#include "attr/location_locks.h"
#include "log/log.h"
#include "recordjar/decode/decode.h"
#include "zones/internal/steps.h"

namespace tarnway::zones::internal {
namespace {

// The target location of a zone link, or nullptr.
has::Thing* findLocation(ZoneTable& zones, const std::string& zone_ref,
                         const std::string& location_ref) {
  auto zone = zones.find(zone_ref);
  if (zone == zones.end()) return nullptr;
  auto location = zone->second.locations.find(location_ref);
  if (location == zone->second.locations.end()) return nullptr;
  return location->second.thing.get();
}

void linkLocation(ZoneTable& zones, const std::string& zone_key,
                  const std::string& ref, has::Thing& location,
                  const std::string& links) {
  has::Inventory& from = attr::FindInventory(location);
  for (const auto& [word, link] : recordjar::decode::PairList(links)) {
    if (link.empty()) continue;
    // Directions are a fixed table: no lock is needed to read one.
    std::optional<uint8_t> dir = attr::NormalizeDirection(word);
    if (!dir) {
      log::Warn("Cannot zonelink from zone: {} ref: {}, invalid direction: {}",
                zone_key, ref, word);
      continue;
    }
    for (const auto& [to_zone, to_ref] : recordjar::decode::PairList(link)) {
      if (to_ref.empty()) continue;
      has::Thing* target = findLocation(zones, to_zone, to_ref);
      if (target == nullptr) {
        log::Warn("Cannot zonelink {} {} ({}), destination not found: {}:{} ",
                  zone_key, ref, word, to_zone, to_ref);
        continue;
      }
      has::Inventory& to = attr::FindInventory(*target);
      // A link back into the location itself takes its lock once.
      attr::LocationLocks lock(from, to);
      attr::FindExits(location).Link(*dir, to.Ptr());
    }
  }
}

// Makes one door's other side behind its exit, holding the locks of both
// locations (lower LockID first). The exit is read under the location's
// lock and read again once both are held, in case it changed in between.
void otherSide(has::Thing& location, has::Inventory& here, has::Thing& door) {
  has::Door& side = attr::FindDoor(door);
  for (;;) {
    has::InventoryPtr to;
    {
      attr::LocationLocks lock(here);
      if (attr::FindLocate(door).Where().get() != &here) return;
      to = attr::FindExits(location).LeadsTo(side.Direction());
      if (!to) {
        // No exit to block: the door logs it and stays one-sided.
        side.OtherSide();
        return;
      }
    }
    attr::LocationLocks lock(here, *to);
    if (attr::FindLocate(door).Where().get() != &here) return;
    if (attr::FindExits(location).LeadsTo(side.Direction()) != to) continue;
    side.OtherSide();
    return;
  }
}

}  // namespace

void LinkZones(ZoneTable& zones) {
  log::Printf("  Linking zones");
  for (auto& [key, zone] : zones) {
    for (auto& [ref, l] : zone.locations) {
      auto field = l.record.find("ZONELINKS");
      if (field == l.record.end()) continue;
      linkLocation(zones, key, ref, *l.thing, field->second);
    }
  }
}

void DetagLocations(ZoneTable& zones) {
  log::Printf("  Detagging locations");
  for (auto& [key, zone] : zones) {
    for (auto& [ref, l] : zone.locations) l.record.clear();
  }
}

void MakeOtherSides(ZoneTable& zones) {
  log::Printf("  Checking other side");
  for (auto& [key, zone] : zones) {
    for (auto& [ref, l] : zone.locations) {
      has::Inventory& here = attr::FindInventory(*l.thing);
      has::ThingList things;
      {
        attr::LocationLocks lock(here);
        things = here.Everything();
      }
      for (const has::ThingPtr& t : things) {
        if (attr::FindDoor(*t).Found()) otherSide(*l.thing, here, *t);
      }
    }
  }
}

}  // namespace tarnway::zones::internal
