// OnReset: the message shown when its Thing comes back into view. Read-only
// after loading; thread-safe.
#ifndef TARNWAY_ATTR_ON_RESET_H_
#define TARNWAY_ATTR_ON_RESET_H_

#include <memory>
#include <string>
#include <string_view>

#include "attr/attribute.h"
#include "attr/on_text.h"
#include "has/on_reset.h"

namespace tarnway::attr {

class OnReset : public OnText<OnReset, has::OnReset> {
 public:
  // ONRESET: one text, trimmed.
  static constexpr std::string_view kField = "onreset";
  static constexpr std::string_view kType = "attr::OnReset";

  static OnReset& Null();

  explicit OnReset(NullTag tag) : OnText(tag) {}
  explicit OnReset(std::string text) : OnText(std::move(text)) {}

  std::string ResetText() const override { return text(); }
};

// The text is trimmed of surrounding white space.
std::unique_ptr<OnReset> NewOnReset(std::string_view text);

// The Thing's OnReset or the null one. Takes the Thing's read lock.
has::OnReset& FindOnReset(const has::Thing& thing);

}  // namespace tarnway::attr

#endif  // TARNWAY_ATTR_ON_RESET_H_
