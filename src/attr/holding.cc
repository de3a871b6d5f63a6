/*
 * Makes, copies and finds the attribute that lists a Thing's held refs.
 */
#include "attr/holding.h"

#include "recordjar/decode/decode.h"

namespace tarnway::attr {

Holding& Holding::Null() {
  static Holding null{NullTag{}};
  return null;
}

has::AttributePtr Holding::Unmarshal(std::string_view data) const {
  return NewHolding(recordjar::decode::KeywordList(data));
}

has::AttributePtr Holding::Copy() const {
  // The caller owns the copy, so a null Holding gives a new null-tagged object and not the shared
  // static one.
  if (!Found()) return std::make_unique<Holding>(NullTag{});
  return NewHolding(refs());
}

std::unique_ptr<Holding> NewHolding(std::vector<std::string> refs) {
  return std::make_unique<Holding>(std::move(refs));
}

has::Holding& FindHolding(const has::Thing& thing) {
  return FindKind<Holding, has::Holding>(thing);
}

}  // namespace tarnway::attr
