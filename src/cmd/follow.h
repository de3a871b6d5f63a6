// Following: FOLLOW links a player to a leader (cmd/player_links.h), and a
// leader's move brings along every follower standing where the leader
// left. Requires the locks of the command's current pass; owned by the
// command's thread.
#ifndef TARNWAY_CMD_FOLLOW_H_
#define TARNWAY_CMD_FOLLOW_H_

#include <string_view>

#include "has/inventory.h"

namespace tarnway::cmd {

class State;

// Called by a move of s.actor, just made from `left` to s.where (both
// held) through the exit named `way` with the command word s.cmd: each
// follower of the actor still in `left`, and not in a fight, goes the same
// way unless something there vetoes it for that follower. The follower hears
// "You follow ..." and sees its new location at once; the actor hears who
// followed; the players in each location see them go and come. What
// s.msg.Observer collected for the new location is delivered first, so its
// players see the leader arrive before the followers.
void BringFollowers(State& s, has::Inventory& left, std::string_view way);

}  // namespace tarnway::cmd

#endif  // TARNWAY_CMD_FOLLOW_H_
