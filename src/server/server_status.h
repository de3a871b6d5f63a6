// ServerStatus: the MSSP variables of this server, read afresh whenever a
// client asks: the operator's settings (config Mssp group) and what the
// server knows itself (players now, start time, port, zones, rooms); and the
// telnet layer of a new connection, which asks for them through its
// settings. Thread-safe once the configuration and zones are loaded.
#ifndef TARNWAY_SERVER_SERVER_STATUS_H_
#define TARNWAY_SERVER_SERVER_STATUS_H_

#include <memory>

#include "comms/presentation.h"
#include "comms/telnet/mssp.h"

namespace tarnway::server {

// NAME, PLAYERS, UPTIME, CODEBASE, PORT, AREAS, ROOMS, and the set ones of
// CONTACT, WEBSITE, LOCATION, LANGUAGE, GENRE, STATUS, with the fixed
// FAMILY, GAMEPLAY and the "not offered" ones a directory asks for.
comms::telnet::MsspVars ServerStatus();

// The presentation of a new telnet connection (plain or TLS): the telnet
// layer, answering MSSP with ServerStatus.
std::unique_ptr<comms::Presentation> NewTelnetPresentation();

}  // namespace tarnway::server

#endif  // TARNWAY_SERVER_SERVER_STATUS_H_
