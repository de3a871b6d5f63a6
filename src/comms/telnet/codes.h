// The telnet command and option numbers the layer speaks, named once. The
// MUD options (MSSP, MCCP2, GMCP) have no RFC; their numbers are the ones
// every MUD client uses.
#ifndef TARNWAY_COMMS_TELNET_CODES_H_
#define TARNWAY_COMMS_TELNET_CODES_H_

#include <cstdint>

namespace tarnway::comms::telnet {

// Commands (RFC 854, EOR from RFC 885).
inline constexpr uint8_t kIac = 255;
inline constexpr uint8_t kDont = 254;
inline constexpr uint8_t kDo = 253;
inline constexpr uint8_t kWont = 252;
inline constexpr uint8_t kWill = 251;
inline constexpr uint8_t kSb = 250;
inline constexpr uint8_t kGa = 249;
inline constexpr uint8_t kEl = 248;
inline constexpr uint8_t kEc = 247;
inline constexpr uint8_t kAyt = 246;
inline constexpr uint8_t kAo = 245;
inline constexpr uint8_t kIp = 244;
inline constexpr uint8_t kSe = 240;
inline constexpr uint8_t kEor = 239;
inline constexpr uint8_t kFirstCommand =
    236;  // EOF; bytes below are no command

// Options.
inline constexpr uint8_t kOptEcho = 1;        // RFC 857
inline constexpr uint8_t kOptSga = 3;         // RFC 858
inline constexpr uint8_t kOptTimingMark = 6;  // RFC 860
inline constexpr uint8_t kOptTtype = 24;      // RFC 1091
inline constexpr uint8_t kOptEor = 25;        // RFC 885
inline constexpr uint8_t kOptNaws = 31;       // RFC 1073
inline constexpr uint8_t kOptCharset = 42;    // RFC 2066
inline constexpr uint8_t kOptMssp = 70;       // MUD server status
inline constexpr uint8_t kOptMccp2 = 86;      // MUD client compression 2
inline constexpr uint8_t kOptGmcp = 201;      // generic MUD communication

// Subnegotiation codes.
inline constexpr uint8_t kTtypeIs = 0;
inline constexpr uint8_t kTtypeSend = 1;
inline constexpr uint8_t kCharsetRequest = 1;
inline constexpr uint8_t kCharsetAccepted = 2;
inline constexpr uint8_t kCharsetRejected = 3;
inline constexpr uint8_t kMsspVar = 1;
inline constexpr uint8_t kMsspVal = 2;

}  // namespace tarnway::comms::telnet

#endif  // TARNWAY_COMMS_TELNET_CODES_H_
