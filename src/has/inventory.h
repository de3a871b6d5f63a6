// The interface of Inventory: the attribute that holds other Things in four
// lists (players, contents, narratives, disabled), oldest arrival first in
// every list it hands out, and carries the location lock BRL. It owns the
// Things it holds (ThingPtr). Its operations take no lock themselves: the
// caller holds the lock of the outermost inventory concerned, or runs while
// no other thread can reach the Things (loading).
#ifndef TARNWAY_HAS_INVENTORY_H_
#define TARNWAY_HAS_INVENTORY_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "has/attribute.h"
#include "has/thing_ptr.h"
#include "sync/thread_annotations.h"

namespace tarnway::has {

class Inventory;
// An Inventory handle that keeps the inventory's Thing alive (an aliasing
// shared_ptr). Back references (Locate's where and origin) hold it weakly.
using InventoryPtr = std::shared_ptr<Inventory>;
using InventoryWeak = std::weak_ptr<Inventory>;
using ThingList = std::vector<ThingPtr>;

class CAPABILITY("location lock") Inventory : public Attribute {
 public:
  Inventory() : Attribute(Kind::kInventory) {}

  // Puts the Thing in, disabled, and points its Locate here (creating a
  // Locate when it has none). Does not take it out of another inventory.
  // Needs a real inventory.
  virtual void Add(ThingPtr thing) = 0;
  // Moves a disabled Thing into play; nothing when it is not disabled here.
  virtual void Enable(const Thing& thing) = 0;
  // Takes a Thing out of play, keeping it here disabled.
  virtual void Disable(const Thing& thing) = 0;
  // Clears the Thing's Locate and takes it out of the disabled list; a Thing
  // in play must be disabled first. Returns the handle this inventory held
  // (empty when it was not disabled here). Needs a real inventory.
  virtual ThingPtr Remove(const Thing& thing) = 0;
  // Moves the Thing, keeping its state, to another real inventory and
  // points its Locate there. Nothing when `to` is this inventory.
  virtual void Move(const Thing& thing, Inventory& to) = 0;

  // First Thing in play (players, contents, narratives, each oldest first)
  // whose Alias has the upper-case word; empty when none.
  virtual ThingPtr Search(std::string_view alias) const = 0;
  // As Search, over the disabled Things only.
  virtual ThingPtr SearchDisabled(std::string_view alias) const = 0;
  // First Thing in play whose Ref() equals `ref` exactly.
  virtual ThingPtr SearchByRef(std::string_view ref) const = 0;

  // Copies of one list, oldest first; the caller may keep them.
  virtual ThingList Players() const = 0;
  virtual ThingList Contents() const = 0;
  virtual ThingList Narratives() const = 0;
  virtual ThingList Disabled() const = 0;
  // Players, then contents, then narratives; never the disabled.
  virtual ThingList Everything() const = 0;
  // Players() and Contents() into out, replacing what it held, so a caller
  // that keeps out (every command's delivery) reuses its storage.
  virtual void PlayersInto(ThingList& out) const { out = Players(); }
  virtual void ContentsInto(ThingList& out) const { out = Contents(); }

  // "It is empty.", "It contains a ball." or "It contains:" with one
  // "\n  name" line per player and content; "" for the null inventory and
  // for empty scenery.
  virtual std::string List() const = 0;
  // More players than config::Inventory.CrowdSize.
  virtual bool Crowded() const = 0;
  // At least one player.
  virtual bool Occupied() const = 0;
  // No players and no contents (narratives and disabled do not count).
  virtual bool Empty() const = 0;
  // Held, directly or through containers, by a player.
  virtual bool Carried() const = 0;
  // The inventory at the top of the chain of containers: a location's own
  // inventory. Needs a real inventory.
  virtual InventoryPtr Outermost() = 0;

  // This inventory as a handle keeping its Thing alive. For an inventory not
  // (yet) in a shared Thing the handle points here but owns nothing, and a
  // weak handle made from it is expired.
  virtual InventoryPtr Ptr() = 0;

  // The location lock: exclusive, not re-entrant. Any thread, any time.
  // Taken through attr::LocationLocks, which keeps the order.
  virtual void Lock() ACQUIRE() = 0;
  virtual void Unlock() RELEASE() = 0;
  // Unique, fixed at creation, increasing with the age of the inventory.
  virtual uint64_t LockID() const = 0;
};

}  // namespace tarnway::has

#endif  // TARNWAY_HAS_INVENTORY_H_
