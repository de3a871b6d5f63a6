/*
 * Builds, copies and finds the attribute that holds the refs of wielded items, which the hooks in
 * UsedItems take up.
 */
#include "attr/wielding.h"

#include "recordjar/decode/decode.h"

namespace tarnway::attr {

Wielding& Wielding::Null() {
  static Wielding null{NullTag{}};
  return null;
}

has::AttributePtr Wielding::Unmarshal(std::string_view data) const {
  return NewWielding(recordjar::decode::KeywordList(data));
}

has::AttributePtr Wielding::Copy() const {
  if (!Found()) return std::make_unique<Wielding>(NullTag{});
  // The copy gets the refs as loaded, even if the body wields other things by now.
  return NewWielding(refs());
}

std::unique_ptr<Wielding> NewWielding(std::vector<std::string> refs) {
  return std::make_unique<Wielding>(std::move(refs));
}

has::Wielding& FindWielding(const has::Thing& thing) {
  return FindKind<Wielding, has::Wielding>(thing);
}

}  // namespace tarnway::attr
