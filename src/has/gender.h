// The interface of Gender: 0 it, 1 male, 2 female. Immutable.
#ifndef TARNWAY_HAS_GENDER_H_
#define TARNWAY_HAS_GENDER_H_

#include <cstdint>
#include <string>

#include "has/attribute.h"

namespace tarnway::has {

class Gender : public Attribute {
 public:
  Gender() : Attribute(Kind::kGender) {}

  // "It", "Male" or "Female"; "It" for the null Gender.
  virtual std::string Text() const = 0;
  // 0, 1 or 2; 0 for the null Gender.
  virtual uint8_t Number() const = 0;
};

}  // namespace tarnway::has

#endif  // TARNWAY_HAS_GENDER_H_
