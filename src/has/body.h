// The interface of Body: an ordered list of named slots (hands, fingers,
// head...) that held, worn and wielded items occupy. Occupants are not
// owned: they are in the same inventory as the body. No locks of its own:
// callers hold the lock of the location the body is in.
#ifndef TARNWAY_HAS_BODY_H_
#define TARNWAY_HAS_BODY_H_

#include <cstdint>
#include <string>
#include <vector>

#include "has/attribute.h"
#include "has/thing_ptr.h"
#include "has/usable.h"

namespace tarnway::has {

// Usage bits of a slot.
enum UsageBits : uint8_t {
  kMissing = 1,   // the body part is missing; never used
  kWearing = 2,   // used by a worn item
  kWielding = 4,  // used by a wielded item
  kHolding = 8,   // used by a held item
};

class Body : public Attribute {
 public:
  Body() : Attribute(Kind::kBody) {}

  // True when the item's Thing now occupies one free slot per name it needs;
  // false (and every slot the Thing occupied released) when a name finds no
  // free slot. The null Body answers false.
  virtual bool Hold(const Holdable& item) = 0;
  virtual bool Wear(const Wearable& item) = 0;
  virtual bool Wield(const Wieldable& item) = 0;

  // Frees every slot the Thing occupies (the missing mark stays).
  virtual void Remove(const Thing& thing) = 0;
  // Frees every occupied slot.
  virtual void RemoveAll() = 0;

  // The distinct Things occupying slots for each use, in no particular
  // order.
  virtual std::vector<ThingPtr> Holding() const = 0;
  virtual std::vector<ThingPtr> Wearing() const = 0;
  virtual std::vector<ThingPtr> Wielding() const = 0;

  // True when any slot is occupied by the Thing.
  virtual bool Using(const Thing& thing) const = 0;
  // "holding", "wearing" or "wielding" for the first slot the Thing
  // occupies; "" when none, or when that slot carries several usage bits.
  virtual std::string Usage(const Thing& thing) const = 0;
  // The distinct occupants of up to one used slot per entry of `names`.
  virtual std::vector<ThingPtr> UsedBy(
      const std::vector<std::string>& names) const = 0;
  // True when there is a distinct non-missing slot for every entry of
  // `names` (repeats counted); false for an empty list.
  virtual bool Has(const std::vector<std::string>& names) const = 0;
};

}  // namespace tarnway::has

#endif  // TARNWAY_HAS_BODY_H_
