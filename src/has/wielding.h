// The interface of Wielding: the refs of the items a Thing wields, as read from
// its record; its load and reset hooks take them up again. Read-only after
// loading; no locks.
#ifndef TARNWAY_HAS_WIELDING_H_
#define TARNWAY_HAS_WIELDING_H_

#include <string>
#include <vector>

#include "has/attribute.h"

namespace tarnway::has {

class Wielding : public Attribute {
 public:
  Wielding() : Attribute(Kind::kWielding) {}

  // The item refs, upper case, distinct and sorted; empty for the null one.
  virtual const std::vector<std::string>& Wielded() const = 0;
};

}  // namespace tarnway::has

#endif  // TARNWAY_HAS_WIELDING_H_
