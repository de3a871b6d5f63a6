// The interface of OnCleanup. The message shown when the Thing is cleaned up.
// Read-only after loading; thread-safe.
#ifndef TARNWAY_HAS_ON_CLEANUP_H_
#define TARNWAY_HAS_ON_CLEANUP_H_

#include <string>

#include "has/attribute.h"

namespace tarnway::has {

class OnCleanup : public Attribute {
 public:
  OnCleanup() : Attribute(Kind::kOnCleanup) {}

  // "" for the null OnCleanup.
  virtual std::string CleanupText() const = 0;
};

}  // namespace tarnway::has

#endif  // TARNWAY_HAS_ON_CLEANUP_H_
