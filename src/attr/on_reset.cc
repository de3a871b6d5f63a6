/*
 * Builds and finds the reset message; storing, copying and dumping it are left to OnText.
 */
#include "attr/on_reset.h"

#include "text/strings.h"

namespace tarnway::attr {

OnReset& OnReset::Null() {
  static OnReset null{NullTag{}};
  return null;
}

// Trims here because the constructor keeps its text unchanged.
std::unique_ptr<OnReset> NewOnReset(std::string_view text) {
  return std::make_unique<OnReset>(std::string(text::TrimSpace(text)));
}

has::OnReset& FindOnReset(const has::Thing& thing) {
  return FindKind<OnReset, has::OnReset>(thing);
}

}  // namespace tarnway::attr
