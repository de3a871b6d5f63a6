/*
 * Makes Blows attributes and finds them on Things, with one shared null Blows answering for Things
 * without any.
 */
#include "attr/blows.h"

namespace tarnway::attr {

Blows& Blows::Null() {
  static Blows null{NullTag{}};
  return null;
}

std::unique_ptr<Blows> NewBlows(std::vector<std::string> texts) {
  return std::make_unique<Blows>(std::move(texts));
}

has::Blows& FindBlows(const has::Thing& thing) {
  return FindKind<Blows, has::Blows>(thing);
}

}  // namespace tarnway::attr
