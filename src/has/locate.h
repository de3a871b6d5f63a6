// The interface of Locate: where a Thing is now and where it started. Both
// are weak handles of Inventories (the inventory holds the Thing, never the
// reverse), so a Locate never keeps a location alive and never dangles.
// Guarded by the attribute's own lock: command processing reads Where()
// before it holds the location lock. Thread-safe.
#ifndef TARNWAY_HAS_LOCATE_H_
#define TARNWAY_HAS_LOCATE_H_

#include "has/attribute.h"
#include "has/inventory.h"

namespace tarnway::has {

class Locate : public Attribute {
 public:
  Locate() : Attribute(Kind::kLocate) {}

  // The inventory the Thing is in / started in; empty for none, for the
  // null Locate and once that inventory's Thing has gone.
  virtual InventoryPtr Where() const = 0;
  virtual InventoryPtr Origin() const = 0;
  // Empty for nowhere. Nothing on the null Locate.
  virtual void SetWhere(const InventoryPtr& where) = 0;
  virtual void SetOrigin(const InventoryPtr& origin) = 0;
};

}  // namespace tarnway::has

#endif  // TARNWAY_HAS_LOCATE_H_
