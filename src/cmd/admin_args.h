// The arguments of the admins' "#" commands, read from the words as typed
// (case and small words kept, so reasons and texts stay as written), and
// the lookups they share. Each Parse function is pure: it says what the
// command is to do, or the answer to give instead (error). Thread-safe.
//
//   BanArgs a = ParseBanArgs(s.input);
//   if (!a.error.empty()) { s.msg.Actor->SendBad(a.error); return; }
#ifndef TARNWAY_CMD_ADMIN_ARGS_H_
#define TARNWAY_CMD_ADMIN_ARGS_H_

#include <chrono>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "has/inventory.h"
#include "has/thing.h"
#include "has/thing_ptr.h"

namespace tarnway::cmd {

class State;

// Reasons and texts longer than these are refused: they go to every
// player (#WALL) or into the ban file.
inline constexpr size_t kMaxReason = 200;
inline constexpr size_t kMaxWall = 400;

// #BAN target [duration] [reason], #UNBAN target: a target with ".", ":"
// or "/" is an address or CIDR block (given as its block's text); anything
// else is a character's name.
struct BanArgs {
  bool address = false;  // else a character
  std::string target;
  std::optional<std::chrono::seconds> duration;  // none: until lifted
  std::string reason;
  std::string error;
};
BanArgs ParseBanArgs(std::span<const std::string> input);
BanArgs ParseUnbanArgs(std::span<const std::string> input);

// #KICK name [reason].
struct KickArgs {
  std::string name;
  std::string reason;
  std::string error;
};
KickArgs ParseKickArgs(std::span<const std::string> input);

// #SHUTDOWN [delay] [reason], or #SHUTDOWN CANCEL.
struct ShutdownArgs {
  std::chrono::seconds delay{0};
  bool cancel = false;
  std::string reason;
  std::string error;
};
ShutdownArgs ParseShutdownArgs(std::span<const std::string> input);

// #REBOOT [reason].
struct RebootArgs {
  std::string reason;
  std::string error;
};
RebootArgs ParseRebootArgs(std::span<const std::string> input);

// #WALL text: the text as typed, or the error.
struct WallArgs {
  std::string text;
  std::string error;
};
WallArgs ParseWallArgs(std::span<const std::string> input);

// #GOTO, #SUMMON and #WHERE: one name (or location); `what` says what is
// missing ("Who do you want to summon?").
struct NameArgs {
  std::string name;
  std::string error;
};
NameArgs ParseNameArgs(std::span<const std::string> input,
                       std::string_view what);

// The character in the game with the name (any case), or null.
has::ThingPtr FindPlayerNamed(std::string_view name);

// The character in the game the one word of the actor's input names; null
// after answering the actor (`what` when no name was given, or that there
// is nobody of the name).
has::ThingPtr NamedPlayer(State& s, std::string_view what);

// Moves the Thing from one inventory to another as #GOTO and #SUMMON do:
// those left behind see it disappear in a cloud of smoke, those where it
// arrives see it emerge from one, as a player entering the game is seen.
// Requires the locks of both inventories (s.CanLock).
void MoveWithSmoke(State& s, has::Thing& thing, const has::InventoryPtr& from,
                   const has::InventoryPtr& to);

}  // namespace tarnway::cmd

#endif  // TARNWAY_CMD_ADMIN_ARGS_H_
