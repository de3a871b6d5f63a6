/*
 * Builds and finds the cleanup message; storing, copying and dumping it are left to OnText.
 */
#include "attr/on_cleanup.h"

#include "text/strings.h"

namespace tarnway::attr {

OnCleanup& OnCleanup::Null() {
  static OnCleanup null{NullTag{}};
  return null;
}

// Trims here because the constructor keeps its text unchanged.
std::unique_ptr<OnCleanup> NewOnCleanup(std::string_view text) {
  return std::make_unique<OnCleanup>(std::string(text::TrimSpace(text)));
}

has::OnCleanup& FindOnCleanup(const has::Thing& thing) {
  return FindKind<OnCleanup, has::OnCleanup>(thing);
}

}  // namespace tarnway::attr
