#include "cmd/gmcp.h"

#include <array>
#include <memory>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "attr/exits.h"
#include "attr/name.h"
#include "attr/player.h"
#include "sync/mutex.h"
#include "zones/zones.h"

namespace tarnway::cmd {
namespace {

// The short exit names mappers read, by direction number.
constexpr std::array<std::string_view, 10> kExitNames = {
    "n", "ne", "e", "se", "s", "sw", "w", "nw", "u", "d"};

struct Place {
  std::weak_ptr<has::Thing> thing;  // to tell a freed location's address
  std::string zone;                 // the zone's display name
  uint32_t number = 0;
};

// FNV-1a of "ZONE:LOCATION", kept positive and non-zero for clients that
// store it in a signed integer and take 0 for none.
uint32_t numberOf(std::string_view zone, std::string_view ref) {
  uint32_t h = 2166136261u;
  auto mix = [&h](std::string_view s) {
    for (char c : s) {
      h ^= static_cast<unsigned char>(c);
      h *= 16777619u;
    }
  };
  mix(zone);
  mix(":");
  mix(ref);
  h &= 0x7fffffffu;
  return h == 0 ? 1 : h;
}

// The zone table turned around: location -> its place. The zones are read
// only after loading; tests load them anew, so a miss or a stale entry
// makes the map again.
class Places {
 public:
  Place Find(const has::Thing& location) {
    sync::MutexLock lock(mu_);
    if (const Place* p = lookup(location)) return *p;
    rebuild();
    if (const Place* p = lookup(location)) return *p;
    return {};
  }

 private:
  const Place* lookup(const has::Thing& location) REQUIRES(mu_) {
    auto it = places_.find(&location);
    if (it == places_.end() || it->second.thing.lock().get() != &location)
      return nullptr;
    return &it->second;
  }
  void rebuild() REQUIRES(mu_) {
    places_.clear();
    for (const auto& [key, zone] : zones::Zones()) {
      for (const auto& [ref, tagged] : zone.locations) {
        if (!tagged.thing) continue;
        places_[tagged.thing.get()] =
            Place{tagged.thing, zone.name, numberOf(zone.ref, ref)};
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

std::string dump(const nlohmann::json& j) {
  // Invalid UTF-8 in a name becomes U+FFFD rather than an exception.
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

uint32_t RoomNumber(const has::Thing& location) {
  return places().Find(location).number;
}

void GmcpCharName(const has::Thing& player) {
  std::string name = attr::FindName(player).Text("Someone");
  attr::FindPlayer(player).SendGmcp("Char.Name",
                                    dump({{"name", name}, {"fullname", name}}));
}

std::string RoomInfoJson(const has::Thing& location) {
  Place here = places().Find(location);
  nlohmann::json exits = nlohmann::json::object();
  const has::Exits& ways = attr::FindExits(location);
  for (uint8_t d = 0; d < kExitNames.size(); ++d) {
    has::InventoryPtr to = ways.LeadsTo(d);
    has::Thing* there = to ? to->Parent() : nullptr;
    if (there) exits[std::string(kExitNames[d])] = RoomNumber(*there);
  }
  return dump({{"num", here.number},
               {"name", attr::FindName(location).Text("Somewhere")},
               {"zone", here.zone},
               {"area", here.zone},
               {"exits", exits}});
}

void GmcpRoomInfo(const has::Thing& player, const has::Thing& location) {
  has::Player& p = attr::FindPlayer(player);
  // Every LOOK comes here: the JSON is made only for a client that takes it.
  if (!p.Found() || !p.WantsGmcp("Room.Info")) return;
  p.SendGmcp("Room.Info", RoomInfoJson(location));
}

void GmcpChannelText(const has::Thing& hearer, std::string_view channel,
                     std::string_view talker, std::string_view text) {
  has::Player& p = attr::FindPlayer(hearer);
  if (!p.Found() || !p.WantsGmcp("Comm.Channel.Text")) return;
  p.SendGmcp("Comm.Channel.Text",
             dump({{"channel", channel}, {"talker", talker}, {"text", text}}));
}

}  // namespace tarnway::cmd
