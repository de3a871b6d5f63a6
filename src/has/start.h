// The interface of Start: the marker of a place where players enter the
// world. Every Start made is registered; Pick chooses among them.
#ifndef TARNWAY_HAS_START_H_
#define TARNWAY_HAS_START_H_

#include "has/attribute.h"
#include "has/inventory.h"

namespace tarnway::has {

class Start : public Attribute {
 public:
  Start() : Attribute(Kind::kStart) {}

  // The Inventory of the Thing of a randomly chosen registered Start; empty
  // when none is registered. May be asked of the null Start. The registry
  // changes only while zones load, so call it after loading.
  virtual InventoryPtr Pick() const = 0;
};

}  // namespace tarnway::has

#endif  // TARNWAY_HAS_START_H_
