// The interface of Wieldable: the slots an item needs to be wielded. It also
// vetoes JUNK while the item is in use. Read-only after loading; no locks.
#ifndef TARNWAY_HAS_WIELDABLE_H_
#define TARNWAY_HAS_WIELDABLE_H_

#include "has/slotable.h"

namespace tarnway::has {

class Wieldable : public Slotable {
 public:
  Wieldable() : Slotable(Kind::kWieldable) {}

  // True for a real Wieldable, false for the null one.
  virtual bool IsWieldable() const = 0;
};

}  // namespace tarnway::has

#endif  // TARNWAY_HAS_WIELDABLE_H_
