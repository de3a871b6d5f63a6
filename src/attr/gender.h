// Gender: 0 it, 1 male, 2 female. Immutable; thread-safe.
#ifndef TARNWAY_ATTR_GENDER_H_
#define TARNWAY_ATTR_GENDER_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "attr/attribute.h"
#include "has/gender.h"

namespace tarnway::attr {

class Gender final : public Attribute<has::Gender> {
 public:
  // Numbers above 2 count as 0.
  explicit Gender(uint8_t gender) : gender_(gender > 2 ? 0 : gender) {}
  explicit Gender(NullTag) : Attribute(NullTag{}) {}
  static Gender& Null();

  std::string Text() const override;
  uint8_t Number() const override { return gender_; }

  has::AttributePtr Copy() const override;
  // The name in keyword form: "IT", "MALE" or "FEMALE".
  has::Field Marshal() const override;
  // "It"; "MALE", "Male", "male", "M", "m"; "FEMALE", "Female", "female",
  // "F", "f", matched exactly; anything else is 0.
  has::AttributePtr Unmarshal(std::string_view data) const override;
  void Dump(text::tree::Node& node) const override;

 private:
  const uint8_t gender_ = 0;
};

std::unique_ptr<Gender> NewGender(uint8_t gender);

// The Thing's Gender, or the null Gender (0, "It").
has::Gender& FindGender(const has::Thing& thing);

// The words that stand for a Thing in texts about it, by its Gender: he,
// his, himself, "he is"; she, her, herself, "she is"; and without one (or
// "It") they, their, themself, "they are", which a text used for everyone
// before genders were used. Lower case; static storage.
struct Pronouns {
  std::string_view subject;
  std::string_view possessive;
  std::string_view reflexive;
  std::string_view subject_is;
};
const Pronouns& PronounsOf(const has::Thing& thing);

}  // namespace tarnway::attr

#endif  // TARNWAY_ATTR_GENDER_H_
