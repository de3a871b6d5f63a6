// ServerStatus: the MSSP variables of this server, read afresh whenever a
// client asks: the operator's settings (config Mssp group) and what the
// server knows itself (players now, start time, port, zones, rooms).
// Thread-safe once the configuration and zones are loaded.
#ifndef TARNWAY_COMMS_TELNET_SERVER_STATUS_H_
#define TARNWAY_COMMS_TELNET_SERVER_STATUS_H_

#include "comms/telnet/mssp.h"

namespace tarnway::comms::telnet {

// NAME, PLAYERS, UPTIME, CODEBASE, PORT, AREAS, ROOMS, and the set ones of
// CONTACT, WEBSITE, LOCATION, LANGUAGE, GENRE, STATUS, with the fixed
// FAMILY, GAMEPLAY and the "not offered" ones a directory asks for.
MsspVars ServerStatus();

}  // namespace tarnway::comms::telnet

#endif  // TARNWAY_COMMS_TELNET_SERVER_STATUS_H_
