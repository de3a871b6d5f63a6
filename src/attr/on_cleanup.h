// OnCleanup: the message shown when its Thing is cleaned up. Read-only after
// loading; thread-safe.
#ifndef TARNWAY_ATTR_ON_CLEANUP_H_
#define TARNWAY_ATTR_ON_CLEANUP_H_

#include <memory>
#include <string>

#include "attr/attribute.h"
#include "has/on_cleanup.h"

namespace tarnway::attr {

class OnCleanup : public Attribute<has::OnCleanup> {
 public:
  static OnCleanup& Null();

  explicit OnCleanup(NullTag tag) : Attribute(tag) {}
  explicit OnCleanup(std::string text) : text_(std::move(text)) {}

  std::string CleanupText() const override { return text_; }

  // One text, trimmed.
  has::Field Marshal() const override;
  has::AttributePtr Unmarshal(std::string_view data) const override;
  has::AttributePtr Copy() const override;
  void Dump(text::tree::Node& node) const override;

 private:
  std::string text_;
};

// The text is trimmed of surrounding white space.
std::unique_ptr<OnCleanup> NewOnCleanup(std::string_view text);

// The Thing's OnCleanup or the null one. Takes the Thing's read lock.
has::OnCleanup& FindOnCleanup(const has::Thing& thing);

}  // namespace tarnway::attr

#endif  // TARNWAY_ATTR_ON_CLEANUP_H_
