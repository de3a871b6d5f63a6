/*
 * Builds the JSON bodies of three messages to a player's client and hands them to that player's
 * connection. Room numbers all come from PlaceOf, so the number a location gives as its own num is
 * the one its neighbours list under exits. Room.Info and Comm.Channel.Text are built only once the
 * player is found and WantsGmcp agrees, while Char.Name goes out without that question.
 */
#include "cmd/gmcp.h"

#include <array>
#include <memory>
#include <nlohmann/json.hpp>

#include "attr/exits.h"
#include "attr/name.h"
#include "attr/player.h"
#include "cmd/places.h"

namespace tarnway::cmd {
namespace {

// The short exit names mappers read, by direction number.
constexpr std::array<std::string_view, 10> kExitNames = {
    "n", "ne", "e", "se", "s", "sw", "w", "nw", "u", "d"};

std::string dump(const nlohmann::json& j) {
  // Invalid UTF-8 in a name becomes U+FFFD rather than an exception.
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

uint32_t RoomNumber(const has::Thing& location) {
  return PlaceOf(location).number;
}

void GmcpCharName(const has::Thing& player) {
  std::string name = attr::FindName(player).Text("Someone");
  attr::FindPlayer(player).SendGmcp("Char.Name",
                                    dump({{"name", name}, {"fullname", name}}));
}

std::string RoomInfoJson(const has::Thing& location) {
  Place here = PlaceOf(location);
  // Starts as an empty object because a default json value is null: a location with no ways out
  // then sends {} for its exits.
  nlohmann::json exits = nlohmann::json::object();
  const has::Exits& ways = attr::FindExits(location);
  // d is both the direction number and the index into kExitNames, so the table must keep attr's
  // numbering: an exit at d = 2 goes out as "e".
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
