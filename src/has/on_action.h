// The interface of OnAction. One of the commands a Thing acts out, picked at
// random. Read-only after loading; thread-safe.
#ifndef TARNWAY_HAS_ON_ACTION_H_
#define TARNWAY_HAS_ON_ACTION_H_

#include <string>

#include "has/attribute.h"

namespace tarnway::has {

class OnAction : public Attribute {
 public:
  OnAction() : Attribute(Kind::kOnAction) {}

  // "" for the null OnAction.
  virtual std::string ActionText() const = 0;
};

}  // namespace tarnway::has

#endif  // TARNWAY_HAS_ON_ACTION_H_
