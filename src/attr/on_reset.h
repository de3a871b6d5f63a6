// OnReset: the message shown when its Thing comes back into view. Read-only
// after loading; thread-safe.
#ifndef TARNWAY_ATTR_ON_RESET_H_
#define TARNWAY_ATTR_ON_RESET_H_

#include <memory>
#include <string>

#include "attr/attribute.h"
#include "has/on_reset.h"

namespace tarnway::attr {

class OnReset : public Attribute<has::OnReset> {
 public:
  static OnReset& Null();

  explicit OnReset(NullTag tag) : Attribute(tag) {}
  explicit OnReset(std::string text) : text_(std::move(text)) {}

  std::string ResetText() const override { return text_; }

  // One text, trimmed.
  has::Field Marshal() const override;
  has::AttributePtr Unmarshal(std::string_view data) const override;
  has::AttributePtr Copy() const override;
  void Dump(text::tree::Node& node) const override;

 private:
  std::string text_;
};

// The text is trimmed of surrounding white space.
std::unique_ptr<OnReset> NewOnReset(std::string_view text);

// The Thing's OnReset or the null one. Takes the Thing's read lock.
has::OnReset& FindOnReset(const has::Thing& thing);

}  // namespace tarnway::attr

#endif  // TARNWAY_ATTR_ON_RESET_H_
