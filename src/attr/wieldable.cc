/*
 * Builds, copies and finds the attribute that lists the slots an item needs to be wielded, with
 * ParseSlots reading the field.
 */
#include "attr/wieldable.h"

namespace tarnway::attr {

Wieldable& Wieldable::Null() {
  static Wieldable null{NullTag{}};
  return null;
}

has::AttributePtr Wieldable::Unmarshal(std::string_view data) const {
  return NewWieldable(internal::ParseSlots(data));
}

has::AttributePtr Wieldable::Copy() const {
  if (!Found()) return std::make_unique<Wieldable>(NullTag{});
  // Slots returns a reference, so the by-value parameter gives the copy its own list.
  return NewWieldable(Slots());
}

std::unique_ptr<Wieldable> NewWieldable(std::vector<std::string> slots) {
  return std::make_unique<Wieldable>(std::move(slots));
}

has::Wieldable& FindWieldable(const has::Thing& thing) {
  return FindKind<Wieldable, has::Wieldable>(thing);
}

}  // namespace tarnway::attr
