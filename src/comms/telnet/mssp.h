// MSSP: the server status a MUD directory's crawler asks for, as the body of
// one subnegotiation. Pure and thread-safe.
#ifndef TARNWAY_COMMS_TELNET_MSSP_H_
#define TARNWAY_COMMS_TELNET_MSSP_H_

#include <string>
#include <vector>

namespace tarnway::comms::telnet {

// One MSSP variable ("PLAYERS", "3").
struct MsspVar {
  std::string name;
  std::string value;
};
using MsspVars = std::vector<MsspVar>;

// VAR name VAL value for each of vars, then the protocol variables the
// telnet layer itself answers for (ANSI, GMCP, MCCP, UTF-8 and the ones it
// lacks as 0) unless vars already names them. The bytes MSSP uses as
// delimiters (NUL, VAR, VAL, IAC) are left out of names and values; a
// variable without a name is skipped.
std::string MsspBody(const MsspVars& vars);

}  // namespace tarnway::comms::telnet

#endif  // TARNWAY_COMMS_TELNET_MSSP_H_
