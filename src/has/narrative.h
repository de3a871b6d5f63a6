// The interface of Narrative: the marker of fixed scenery, kept in its own
// inventory list and never listed in descriptions. Immutable.
#ifndef TARNWAY_HAS_NARRATIVE_H_
#define TARNWAY_HAS_NARRATIVE_H_

#include "has/attribute.h"

namespace tarnway::has {

class Narrative : public Attribute {
 public:
  Narrative() : Attribute(Kind::kNarrative) {}

  // Does nothing; having it is what makes the kind a narrative.
  virtual void ImplementsNarrative() const = 0;
};

}  // namespace tarnway::has

#endif  // TARNWAY_HAS_NARRATIVE_H_
