/*
 * Finds the zone and ref of a location Thing, and the Thing for a zone and ref. The first goes
 * through a mutex-guarded index, rebuilt from the zone table when a lookup misses; the second
 * reads that table directly. Place numbers are hashed from the refs alone, so equal refs give
 * equal numbers.
 */
#include "cmd/places.h"

#include <unordered_map>

#include "sync/mutex.h"
#include "zones/zones.h"

namespace tarnway::cmd {

namespace {

class Places {
 public:
  Place Find(const has::Thing& location) {
    sync::MutexLock lock(mu_);
    // Copied out under the mutex, because a rebuild on another thread clears the map.
    if (const Place* p = lookup(location)) return *p;
    rebuild();
    // A location in no zone misses again, so every call for one walks the whole table.
    if (const Place* p = lookup(location)) return *p;
    return {};
  }

 private:
  const Place* lookup(const has::Thing& location) REQUIRES(mu_) {
    auto it = places_.find(&location);
    // A freed Thing's address can be reused; its expired pointer keeps the old entry from
    // matching.
    if (it == places_.end() || it->second.thing.lock().get() != &location)
      return nullptr;
    return &it->second;
  }
  void rebuild() REQUIRES(mu_) {
    places_.clear();
    for (const auto& [key, zone] : zones::Zones()) {
      for (const auto& [ref, tagged] : zone.locations) {
        if (!tagged.thing) continue;
        places_[tagged.thing.get()] = Place{tagged.thing, zone.name, zone.ref,
                                            ref, PlaceNumber(zone.ref, ref)};
      }
    }
  }

  sync::Mutex mu_;
  std::unordered_map<const has::Thing*, Place> places_ GUARDED_BY(mu_);
};

Places& places() {
  static Places* p = new Places;  // never destroyed: used until exit
  return *p;
}

}  // namespace

Place PlaceOf(const has::Thing& location) { return places().Find(location); }

has::ThingPtr LocationAt(std::string_view zone_ref, std::string_view ref) {
  const zones::ZoneTable& table = zones::Zones();
  auto zone = table.find(std::string(zone_ref));
  if (zone == table.end()) return nullptr;
  auto at = zone->second.locations.find(std::string(ref));
  if (at == zone->second.locations.end()) return nullptr;
  return at->second.thing;
}

bool IsTheVoid(const has::Thing& location) {
  has::ThingPtr the_void = LocationAt("VOID", "VOID");
  return the_void.get() == &location;
}

uint32_t PlaceNumber(std::string_view zone_ref, std::string_view ref) {
  uint32_t h = 2166136261u;
  auto mix = [&h](std::string_view s) {
    for (char c : s) {
      h ^= static_cast<unsigned char>(c);
      h *= 16777619u;
    }
  };
  mix(zone_ref);
  // Keeps "AB", "C" apart from "A", "BC".
  mix(":");
  mix(ref);
  // The result lies in 1 to 2147483647, never 0; two places can still share a number.
  h &= 0x7fffffffu;
  return h == 0 ? 1 : h;
}

}  // namespace tarnway::cmd
