// The interface of Wearable: the slots an item needs to be worn. It also vetoes
// JUNK while the item is in use. Read-only after loading; no locks.
#ifndef TARNWAY_HAS_WEARABLE_H_
#define TARNWAY_HAS_WEARABLE_H_

#include "has/slotable.h"

namespace tarnway::has {

class Wearable : public Slotable {
 public:
  Wearable() : Slotable(Kind::kWearable) {}

  // True for a real Wearable, false for the null one.
  virtual bool IsWearable() const = 0;
};

}  // namespace tarnway::has

#endif  // TARNWAY_HAS_WEARABLE_H_
