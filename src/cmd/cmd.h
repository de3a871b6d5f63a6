// Command processing: one line of input carried out in the shared world for
// an actor, with the locks of the locations it touches held while it runs
// and while its messages are delivered. Parse serves players' lines, Script
// scripted ones (events, the front end's "$POOF"). Both are thread-safe:
// any number of commands run at the same time.
#ifndef TARNWAY_CMD_CMD_H_
#define TARNWAY_CMD_CMD_H_

#include <string>
#include <string_view>

#include "has/runner.h"
#include "has/thing_ptr.h"

namespace tarnway::cmd {

// What $SHIMMER tells a player put back into the world by a reboot, before
// its LOOK.
inline constexpr std::string_view kShimmerText =
    "The world shimmers and settles around you.";

// Builds the command registry and the stop words, makes the message buffer
// pool and installs Script as the event queue's Script hook. Call once at
// start-up, after config::Load and before the first connection or event.
void Install();

// Runs a player's line for the actor; returns when the command has run and
// its messages have been delivered. A "$" command answers "Ehh?". An
// exception from a handler leaves with every lock released and nothing
// delivered. With the runner of the player's connection, disk work the
// command hands off (SAVE's and QUIT's write) is still out on return, and
// the player's answer comes when it is back; without one it is done on
// return. Thread-safe; the runner, if any, is the calling thread's.
void Parse(const has::ThingPtr& actor, std::string_view line,
           has::Runner* runner = nullptr);

// Runs a scripted line for the actor ("$" commands allowed) and returns the
// command word processed, upper case. Nothing runs for a null actor.
// Thread-safe.
std::string Script(const has::ThingPtr& actor, std::string_view line);

// The server's version ("v0.0.17") and the compiler that built it ("g++
// 12.2.0"), as VERSION tells players. Thread-safe.
std::string_view ServerVersion();
std::string ServerToolchain();

}  // namespace tarnway::cmd

#endif  // TARNWAY_CMD_CMD_H_
