// The interface of Exits: where each of the ten directions of a location
// leads. Destinations are the Inventories of other locations, held weakly
// so that exits never keep a world alive. Exits take no locks of their own:
// callers hold the inventory locks of the locations involved (or run while
// zones load).
#ifndef TARNWAY_HAS_EXITS_H_
#define TARNWAY_HAS_EXITS_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "has/attribute.h"
#include "has/inventory.h"

namespace tarnway::has {

class Exits : public Attribute {
 public:
  Exits() : Attribute(Kind::kExits) {}

  // The destination of the exit; empty for none, for the null Exits and
  // once the destination's Thing has gone. Any direction above 9 has none.
  virtual InventoryPtr LeadsTo(uint8_t direction) const = 0;
  // Set / clear one exit (held weakly). Nothing on the null Exits or for a
  // direction above 9.
  virtual void Link(uint8_t direction, const InventoryPtr& to) = 0;
  virtual void Unlink(uint8_t direction) = 0;
  // As Link / Unlink, and also the opposite exit of the destination (when it
  // has Exits) back to / away from this location's own Inventory.
  virtual void AutoLink(uint8_t direction, const InventoryPtr& to) = 0;
  virtual void AutoUnlink(uint8_t direction) = 0;

  // The destinations of all present exits in direction order, one entry per
  // exit (repeats kept); empty for the null Exits.
  virtual std::vector<InventoryPtr> Surrounding() const = 0;
  // Rings of nearby locations: ring 0 is `from` alone, ring m the locations
  // one exit away from ring m-1 that are in no earlier ring (repeats within
  // a ring kept). moves+1 rings; ring 0 alone for moves below 1. Follows
  // exits only (doors and barriers do not stop it).
  virtual std::vector<std::vector<InventoryPtr>> Within(
      int moves, const InventoryPtr& from) const = 0;
  // The sentence telling a player the exits.
  virtual std::string List() const = 0;
  // The same text, kept by the process for as long as it runs: there are
  // only so many sets of exits, and LOOK shows one every time. The default
  // keeps a copy of List in a buffer of the calling thread's, valid until
  // its next call.
  virtual std::string_view ListText() const {
    thread_local std::string text;
    text = List();
    return text;
  }
};

}  // namespace tarnway::has

#endif  // TARNWAY_HAS_EXITS_H_
