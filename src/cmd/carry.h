// Helpers of the commands that move items about (GET, DROP, PUT, TAKE) and
// put them to use (HOLD, WEAR, WIELD, REMOVE): the vetoes of the Things a
// command concerns, taking an item up into an inventory, and finding the one
// container PUT and TAKE work with. They require the locks of the command's
// current pass and are owned by the command's thread.
#ifndef TARNWAY_CMD_CARRY_H_
#define TARNWAY_CMD_CARRY_H_

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "has/inventory.h"
#include "has/thing.h"
#include "has/thing_ptr.h"
#include "has/vetoes.h"
#include "message/buffer.h"

namespace tarnway::cmd {

class State;
struct Result;

// The first veto of the commands (upper case, tried in order) by the
// Things, asked in the order given, each through every attribute that can
// veto (attribute order). nullptr entries are skipped; nullptr when nothing
// vetoes.
has::VetoPtr FirstVeto(const has::Thing& actor,
                       std::initializer_list<const has::Thing*> things,
                       std::initializer_list<std::string_view> commands);

// Moves the item from `from`, where it is in play, into `to`. Its clean-up
// and its action are called off first. A spawnable item hands over a fresh
// copy instead and itself waits, out of play at its origin, for its reset.
// Returns what was taken (the item or its copy).
has::ThingPtr PickUp(const has::ThingPtr& item, has::Inventory& from,
                     has::Inventory& to);

// Takes the item out of use when the actor holds, wears or wields it, by
// running REMOVE, which answers for itself. False when it is still in use
// afterwards (REMOVE could not let go).
bool LetGo(State& s, const has::Thing& item);

// Where a command looks for what a phrase names: among what the actor
// carries, or about it.
enum class Among { kCarried, kAround };

// Tells the actor of a phrase that matched nothing or too few: "You have no
// 'X'" and "You don't have that many 'X'" (kCarried), or the same with
// "see" (kAround), followed by `rest` (e.g. "' to drop."). True when the
// phrase was unmatched and has been answered.
bool SendUnmatched(message::Buffer& out, const Result& r, Among among,
                   std::string_view rest);

// Why the last phrase of PUT or TAKE names no container to use.
enum class ContainerRefusal {
  kUnknown,     // nothing matches (Result::Unknown)
  kNotEnough,   // too few match (Result::NotEnough)
  kSeveral,     // more than one Thing matches
  kNoItems,     // a container, but no phrase before it names an item
  kCannotHold,  // what it names has no inventory
};
// The refusal the actor is told (a red message). `alone` is true when the
// container's phrase is the only one; `first` is its match.
using ContainerAnswer = std::string (*)(ContainerRefusal refusal, bool alone,
                                        const Result& first);

// The container the last phrase names, and the phrases before it.
struct ContainerTarget {
  has::ThingPtr container;
  std::vector<std::string> items;
};

// Matches the last of the command's words against what the actor carries,
// then what is in play here: one Thing with an inventory that does not
// veto `veto` ("PUTIN", "TAKEOUT"). Otherwise tells the actor why not
// (`answer`, or the veto's message) and answers no container.
ContainerTarget FindContainer(State& s, std::string_view veto,
                              ContainerAnswer answer);

// What is in play in the actor's location (players, contents, narratives);
// empty for an actor in no location.
has::ThingList EverythingHere(const State& s);

// Whether the words are ALL and nothing else: GET, DROP, TAKE and JUNK then
// mean every candidate (ALL BALL keeps its meaning: every ball).
bool AllAlone(std::span<const std::string> words);
// One Result for each Thing, in order.
std::vector<Result> EveryOne(const has::ThingList& things);

// The name and the definite name of a Thing, with the default given.
std::string NameOf(const has::Thing& thing, std::string_view preset);
std::string TheNameOf(const has::Thing& thing, std::string_view preset);

}  // namespace tarnway::cmd

#endif  // TARNWAY_CMD_CARRY_H_
