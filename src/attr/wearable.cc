/*
 * Builds, copies and finds the attribute that lists the slots an item needs to be worn; parsing is
 * left to ParseSlots.
 */
#include "attr/wearable.h"

namespace tarnway::attr {

Wearable& Wearable::Null() {
  static Wearable null{NullTag{}};
  return null;
}

has::AttributePtr Wearable::Unmarshal(std::string_view data) const {
  return NewWearable(internal::ParseSlots(data));
}

has::AttributePtr Wearable::Copy() const {
  // A null instance copies to another null instance, not to nullptr.
  if (!Found()) return std::make_unique<Wearable>(NullTag{});
  return NewWearable(Slots());
}

std::unique_ptr<Wearable> NewWearable(std::vector<std::string> slots) {
  return std::make_unique<Wearable>(std::move(slots));
}

has::Wearable& FindWearable(const has::Thing& thing) {
  return FindKind<Wearable, has::Wearable>(thing);
}

}  // namespace tarnway::attr
