// The interface of OnReset. The message shown when the Thing comes back.
// Read-only after loading; thread-safe.
#ifndef TARNWAY_HAS_ON_RESET_H_
#define TARNWAY_HAS_ON_RESET_H_

#include <string>

#include "has/attribute.h"

namespace tarnway::has {

class OnReset : public Attribute {
 public:
  OnReset() : Attribute(Kind::kOnReset) {}

  // "" for the null OnReset.
  virtual std::string ResetText() const = 0;
};

}  // namespace tarnway::has

#endif  // TARNWAY_HAS_ON_RESET_H_
