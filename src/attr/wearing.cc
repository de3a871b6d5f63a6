/*
 * Builds, copies and finds the attribute that holds the refs of worn items; the hooks in UsedItems
 * act on them.
 */
#include "attr/wearing.h"

#include "recordjar/decode/decode.h"

namespace tarnway::attr {

Wearing& Wearing::Null() {
  static Wearing null{NullTag{}};
  return null;
}

has::AttributePtr Wearing::Unmarshal(std::string_view data) const {
  return NewWearing(recordjar::decode::KeywordList(data));
}

has::AttributePtr Wearing::Copy() const {
  if (!Found()) return std::make_unique<Wearing>(NullTag{});
  // Copies the loaded refs, not what the body wears now.
  return NewWearing(refs());
}

std::unique_ptr<Wearing> NewWearing(std::vector<std::string> refs) {
  return std::make_unique<Wearing>(std::move(refs));
}

has::Wearing& FindWearing(const has::Thing& thing) {
  return FindKind<Wearing, has::Wearing>(thing);
}

}  // namespace tarnway::attr
