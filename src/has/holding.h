// The interface of Holding: the refs of the items a Thing holds, as read from
// its record; its load and reset hooks take them up again. Read-only after
// loading; no locks.
#ifndef TARNWAY_HAS_HOLDING_H_
#define TARNWAY_HAS_HOLDING_H_

#include <string>
#include <vector>

#include "has/attribute.h"

namespace tarnway::has {

class Holding : public Attribute {
 public:
  Holding() : Attribute(Kind::kHolding) {}

  // The item refs, upper case, distinct and sorted; empty for the null one.
  virtual const std::vector<std::string>& Held() const = 0;
};

}  // namespace tarnway::has

#endif  // TARNWAY_HAS_HOLDING_H_
