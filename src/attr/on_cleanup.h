// OnCleanup: the message shown when its Thing is cleaned up. Read-only after
// loading; thread-safe.
#ifndef TARNWAY_ATTR_ON_CLEANUP_H_
#define TARNWAY_ATTR_ON_CLEANUP_H_

#include <memory>
#include <string>
#include <string_view>

#include "attr/attribute.h"
#include "attr/on_text.h"
#include "has/on_cleanup.h"

namespace tarnway::attr {

class OnCleanup : public OnText<OnCleanup, has::OnCleanup> {
 public:
  // ONCLEANUP: one text, trimmed.
  static constexpr std::string_view kField = "oncleanup";
  static constexpr std::string_view kType = "attr::OnCleanup";

  static OnCleanup& Null();

  explicit OnCleanup(NullTag tag) : OnText(tag) {}
  explicit OnCleanup(std::string text) : OnText(std::move(text)) {}

  std::string CleanupText() const override { return text(); }
};

// The text is trimmed of surrounding white space.
std::unique_ptr<OnCleanup> NewOnCleanup(std::string_view text);

// The Thing's OnCleanup or the null one. Takes the Thing's read lock.
has::OnCleanup& FindOnCleanup(const has::Thing& thing);

}  // namespace tarnway::attr

#endif  // TARNWAY_ATTR_ON_CLEANUP_H_
