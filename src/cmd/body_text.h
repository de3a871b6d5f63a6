// What a body wears, wields and holds, as EXAMINE tells it of others and
// SCORE and LOOK ME of oneself. Requires the lock of the body's location;
// owned by the command's thread.
#ifndef TARNWAY_CMD_BODY_TEXT_H_
#define TARNWAY_CMD_BODY_TEXT_H_

#include <string_view>

#include "has/body.h"
#include "message/buffer.h"

namespace tarnway::cmd {

// Appends "<subject> wearing ...", then "<subject> wielding ... and holding
// ..." (the names sorted by byte value); nothing for what is not used.
// Returns whether anything was appended. Subject: "They are", "You are".
bool DescribeBody(message::Buffer& out, const has::Body& body,
                  std::string_view subject);

}  // namespace tarnway::cmd

#endif  // TARNWAY_CMD_BODY_TEXT_H_
