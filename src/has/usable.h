// The interfaces of the three ways a body uses an item, one template told
// apart by kind alone: Holdable, Wearable and Wieldable, the slots an item
// needs for the use (each also vetoes JUNK while the item is in use); and
// Holding, Wearing and Wielding, the refs of the items a Thing uses so, as
// read from its record for its load and reset hooks to take up again.
// Read-only after loading; no locks.
#ifndef TARNWAY_HAS_USABLE_H_
#define TARNWAY_HAS_USABLE_H_

#include <string>
#include <vector>

#include "has/attribute.h"
#include "has/vetoes.h"

namespace tarnway::has {

// What the three usable kinds share, for code that takes any of them: the
// upper-case slot names, repeats included ("HAND" twice for a two-handed
// item); empty for a null attribute.
class Slotable : public Attribute, public Vetoes {
 public:
  explicit Slotable(Kind kind) : Attribute(kind) {}

  virtual const std::vector<std::string>& Slots() const = 0;
};

template <Kind K>
class Usable : public Slotable {
 public:
  Usable() : Slotable(K) {}
};

using Holdable = Usable<Kind::kHoldable>;
using Wearable = Usable<Kind::kWearable>;
using Wieldable = Usable<Kind::kWieldable>;

template <Kind K>
class UsedItems : public Attribute {
 public:
  UsedItems() : Attribute(K) {}

  // The item refs, upper case, distinct and sorted; empty for the null one.
  virtual const std::vector<std::string>& Refs() const = 0;
};

using Holding = UsedItems<Kind::kHolding>;
using Wearing = UsedItems<Kind::kWearing>;
using Wielding = UsedItems<Kind::kWielding>;

}  // namespace tarnway::has

#endif  // TARNWAY_HAS_USABLE_H_
