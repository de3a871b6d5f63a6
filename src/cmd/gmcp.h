// The GMCP messages of the game, for clients' health bars, mappers and chat
// windows: Char.Name at login, Room.Info wherever a player looks around (so
// on every move), and Comm.Channel.Text for what a player hears. Each goes
// through the player's connection, which drops it unless the client asked
// for GMCP. Char.Vitals goes with the player's own output (attr::Player).
// Thread-safe; the locks each needs are stated.
#ifndef TARNWAY_CMD_GMCP_H_
#define TARNWAY_CMD_GMCP_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "has/thing.h"

namespace tarnway::cmd {

// Char.Name {"name":"Ann","fullname":"Ann"}. No lock needed.
void GmcpCharName(const has::Thing& player);

// Room.Info {"num":N,"name":"...","zone":"...","area":"...","exits":
// {"n":M,...}} of the location, to the player. Requires the location's
// inventory lock (its exits are read).
void GmcpRoomInfo(const has::Thing& player, const has::Thing& location);

// The JSON of Room.Info, for tests. Same lock.
std::string RoomInfoJson(const has::Thing& location);

// Comm.Channel.Text {"channel":"say","talker":"Bob","text":"Bob says: hi"}
// to the hearer; text is the line as the hearer saw it. No lock needed.
void GmcpChannelText(const has::Thing& hearer, std::string_view channel,
                     std::string_view talker, std::string_view text);

// A location's number: the same in every run while its zone's reference
// and its own stay the same; 0 for a location of no zone file. No lock.
uint32_t RoomNumber(const has::Thing& location);

}  // namespace tarnway::cmd

#endif  // TARNWAY_CMD_GMCP_H_
