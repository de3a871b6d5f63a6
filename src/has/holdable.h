// The interface of Holdable: the slots an item needs to be held. It also vetoes
// JUNK while the item is in use. Read-only after loading; no locks.
#ifndef TARNWAY_HAS_HOLDABLE_H_
#define TARNWAY_HAS_HOLDABLE_H_

#include "has/slotable.h"

namespace tarnway::has {

class Holdable : public Slotable {
 public:
  Holdable() : Slotable(Kind::kHoldable) {}

  // True for a real Holdable, false for the null one.
  virtual bool IsHoldable() const = 0;
};

}  // namespace tarnway::has

#endif  // TARNWAY_HAS_HOLDABLE_H_
