// The interfaces of the kinds whose whole value is one message text, shown
// when something happens to their Thing: OnReset (it comes back into view)
// and OnCleanup (it is cleaned up), one template told apart by kind.
// Read-only after loading; thread-safe.
#ifndef TARNWAY_HAS_ON_TEXT_H_
#define TARNWAY_HAS_ON_TEXT_H_

#include <string>

#include "has/attribute.h"

namespace tarnway::has {

template <Kind K>
class OnText : public Attribute {
 public:
  OnText() : Attribute(K) {}

  // "" for the null one.
  virtual std::string Text() const = 0;
};

using OnReset = OnText<Kind::kOnReset>;
using OnCleanup = OnText<Kind::kOnCleanup>;

}  // namespace tarnway::has

#endif  // TARNWAY_HAS_ON_TEXT_H_
