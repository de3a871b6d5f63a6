// Name: what a Thing is called, article included ("a small cat"), and its
// definite form. Immutable once built; read without locks; copies share the
// text. Thread-safe.
#ifndef TARNWAY_ATTR_NAME_H_
#define TARNWAY_ATTR_NAME_H_

#include <memory>
#include <string>
#include <string_view>

#include "attr/attribute.h"
#include "attr/internal/shared_text.h"
#include "has/name.h"

namespace tarnway::attr {

class Name final : public Attribute<has::Name> {
 public:
  explicit Name(std::string_view name) : name_(name) {}
  // Shares the text of another Name (a copy's).
  explicit Name(internal::SharedText name) : name_(std::move(name)) {}
  explicit Name(NullTag) : Attribute(NullTag{}) {}
  static Name& Null();

  std::string Text(std::string_view preset) const override;
  std::string TheName(std::string_view preset) const override;

  has::AttributePtr Copy() const override;
  has::Field Marshal() const override;
  has::AttributePtr Unmarshal(std::string_view data) const override;
  void Dump(text::tree::Node& node) const override;

 private:
  const internal::SharedText name_;
};

std::unique_ptr<Name> NewName(std::string name);

// The Thing's Name, or the null Name. Takes the Thing's read lock; does not
// allocate.
has::Name& FindName(const has::Thing& thing);

// "a cat" -> "the cat", "Some coins" -> "The coins", "SOME COINS" ->
// "THE COINS": the first word replaced when it is exactly one of a, A, an,
// An, AN, some, Some, SOME and a space follows. Anything else unchanged.
std::string DefiniteName(std::string name);

}  // namespace tarnway::attr

#endif  // TARNWAY_ATTR_NAME_H_
