// The interface of Name: what a Thing is called, article included ("a small
// cat"). Not changed after its Thing is built; read without locks.
// (C++ forbids a member named like its class, so the name reads as Text.)
#ifndef TARNWAY_HAS_NAME_H_
#define TARNWAY_HAS_NAME_H_

#include <string>
#include <string_view>

#include "has/attribute.h"

namespace tarnway::has {

class Name : public Attribute {
 public:
  Name() : Attribute(Kind::kName) {}

  // The name, or `preset` for the null Name or an empty name.
  virtual std::string Text(std::string_view preset) const = 0;
  // Text(preset) with a leading article made definite: "a cat" gives
  // "the cat", "Some coins" gives "The coins", "SOME COINS" "THE COINS".
  virtual std::string TheName(std::string_view preset) const = 0;
};

}  // namespace tarnway::has

#endif  // TARNWAY_HAS_NAME_H_
