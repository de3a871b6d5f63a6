// Load: finds the zone files, loads each, links the zones and keeps the
// table of loaded zones for the run.
#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "config/config.h"
#include "log/log.h"
#include "zones/internal/steps.h"
#include "zones/zones.h"

namespace tarnway::zones {
namespace {

// Written only by Load and ResetForTest, on one thread, before (or after)
// anything else reads it.
ZoneTable& table() {
  static ZoneTable* zones = new ZoneTable;  // Lives for the whole run.
  return *zones;
}

// Every name ending in ".wrj" in the directory, in ascending byte order. A
// missing or unreadable directory gives none.
std::vector<std::filesystem::path> zoneFiles(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  std::filesystem::directory_iterator it(dir, ec);
  for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.ends_with(".wrj")) files.push_back(it->path());
  }
  std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) {
    return a.filename().string() < b.filename().string();
  });
  return files;
}

// Frees every location of the zone (and so everything placed in it).
void freeZone(Zone& zone) {
  for (auto& [ref, l] : zone.locations) l.thing->Free();
  zone.locations.clear();
}

}  // namespace

void Load() {
  log::Printf("Loading zones");
  const std::filesystem::path dir =
      (std::filesystem::path(config::Server.DataDir) / "zones")
          .lexically_normal();
  log::Printf("Searching for zones matching: {}", (dir / "*.wrj").string());

  ZoneTable& zones = table();
  for (const std::filesystem::path& file : zoneFiles(dir)) {
    Zone zone = internal::LoadZoneFile(file, zones.size());
    if (zone.locations.empty()) continue;
    auto [it, inserted] = zones.try_emplace(zone.ref);
    // A later zone with the same reference wins; the earlier one is not
    // linked to anything yet, so it is freed whole.
    if (!inserted) freeZone(it->second);
    it->second = std::move(zone);
  }
  if (zones.empty()) {
    log::Warn("No zones loaded from {}: players will land in The Void.",
              dir.string());
    zones.emplace("VOID", internal::CreateVoid(zones.size()));
  }

  internal::LinkZones(zones);
  internal::DetagLocations(zones);
  internal::MakeOtherSides(zones);
  log::Printf("Finished loading {} zones.", zones.size());

#if defined(__GLIBC__)
  // Records and templates were many small blocks; give the space back.
  malloc_trim(0);
#endif
}

const ZoneTable& Zones() { return table(); }

void ResetForTest() {
  for (auto& [key, zone] : table()) freeZone(zone);
  table().clear();
}

}  // namespace tarnway::zones
