// The interface of Wearing: the refs of the items a Thing wears, as read from
// its record; its load and reset hooks take them up again. Read-only after
// loading; no locks.
#ifndef TARNWAY_HAS_WEARING_H_
#define TARNWAY_HAS_WEARING_H_

#include <string>
#include <vector>

#include "has/attribute.h"

namespace tarnway::has {

class Wearing : public Attribute {
 public:
  Wearing() : Attribute(Kind::kWearing) {}

  // The item refs, upper case, distinct and sorted; empty for the null one.
  virtual const std::vector<std::string>& Worn() const = 0;
};

}  // namespace tarnway::has

#endif  // TARNWAY_HAS_WEARING_H_
