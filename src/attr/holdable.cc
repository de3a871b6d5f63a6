#include "attr/holdable.h"

#include "attr/body.h"

namespace tarnway::attr {

Holdable& Holdable::Null() {
  static Holdable null{NullTag{}};
  return null;
}

has::AttributePtr Holdable::Unmarshal(std::string_view data) const {
  return NewHoldable(internal::ParseSlots(data));
}

has::AttributePtr Holdable::Copy() const {
  if (!Found()) return std::make_unique<Holdable>(NullTag{});
  return NewHoldable(Slots());
}

std::unique_ptr<Holdable> NewHoldable(std::vector<std::string> slots) {
  return std::make_unique<Holdable>(std::move(slots));
}

HoldableRef::HoldableRef(std::unique_ptr<Holdable> made)
    : made_(std::move(made)), found_(made_.get()) {}

HoldableRef FindHoldable(const has::Thing& thing) {
  has::Holdable& own = FindKind<Holdable, has::Holdable>(thing);
  if (own.Found() || FindBody(thing).Found()) return HoldableRef(own);
  auto made = NewHoldable({"HAND"});
  // The parent is the plain Thing (const only because finding reads it);
  // the default is never added to it.
  made->SetParent(const_cast<has::Thing*>(&thing));
  return HoldableRef(std::move(made));
}

}  // namespace tarnway::attr
