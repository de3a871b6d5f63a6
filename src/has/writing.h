// The interface of Writing: text that can be read on a Thing. Its Describe()
// is always "It has something written on it.". Read without locks.
#ifndef TARNWAY_HAS_WRITING_H_
#define TARNWAY_HAS_WRITING_H_

#include <string>

#include "has/attribute.h"
#include "has/description.h"

namespace tarnway::has {

class Writing : public Attribute, public Describer {
 public:
  Writing() : Attribute(Kind::kWriting) {}

  // What is written; empty for the null Writing.
  virtual std::string Text() const = 0;
};

}  // namespace tarnway::has

#endif  // TARNWAY_HAS_WRITING_H_
