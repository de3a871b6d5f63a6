// Colour removal for clients that cannot show it (no ANSI, a screen reader)
// and players who turned it off. Pure and thread-safe.
#ifndef TARNWAY_COMMS_TELNET_COLOUR_H_
#define TARNWAY_COMMS_TELNET_COLOUR_H_

#include <string>
#include <string_view>

namespace tarnway::comms::telnet {

// A copy of text without its ANSI control sequences: ESC [ parameters and
// one final byte (colours, bold, reset), or ESC and one other byte. An ESC
// at the very end goes too.
std::string StripColour(std::string_view text);

}  // namespace tarnway::comms::telnet

#endif  // TARNWAY_COMMS_TELNET_COLOUR_H_
