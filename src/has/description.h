// The interface of Description, and Describer: the capability of every
// attribute that describes its Thing (Description, Writing, Door), which
// FindAllDescription collects. Not changed after the Thing is built; read
// without locks.
#ifndef TARNWAY_HAS_DESCRIPTION_H_
#define TARNWAY_HAS_DESCRIPTION_H_

#include <string>

#include "has/attribute.h"

namespace tarnway::has {

// Implemented next to has::Attribute by the kinds that describe a Thing.
class Describer {
 public:
  virtual ~Describer() = default;
  // The sentence this attribute adds to the Thing's description.
  virtual std::string Describe() const = 0;
};

class Description : public Attribute, public Describer {
 public:
  Description() : Attribute(Kind::kDescription) {}

  // The text; empty for the null Description. Describe() gives the same.
  virtual std::string Text() const = 0;
};

}  // namespace tarnway::has

#endif  // TARNWAY_HAS_DESCRIPTION_H_
