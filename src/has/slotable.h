// The part that Holdable, Wearable and Wieldable share: the body slot names
// an item needs to be used, repeats included ("HAND" twice for a two-handed
// item). Each also vetoes JUNK of its item while the actor uses it.
// Read-only after loading; no locks.
#ifndef TARNWAY_HAS_SLOTABLE_H_
#define TARNWAY_HAS_SLOTABLE_H_

#include <string>
#include <vector>

#include "has/attribute.h"
#include "has/vetoes.h"

namespace tarnway::has {

class Slotable : public Attribute, public Vetoes {
 public:
  explicit Slotable(Kind kind) : Attribute(kind) {}

  // The upper-case slot names; empty for a null attribute.
  virtual const std::vector<std::string>& Slots() const = 0;
};

}  // namespace tarnway::has

#endif  // TARNWAY_HAS_SLOTABLE_H_
