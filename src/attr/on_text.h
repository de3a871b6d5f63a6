// OnReset and OnCleanup: one template, instantiated per kind, whose whole
// value is one message text shown when something happens to its Thing. The
// text is trimmed when read; it is written under the kind's field name and
// dumped under its type name. Read-only after loading; thread-safe.
#ifndef TARNWAY_ATTR_ON_TEXT_H_
#define TARNWAY_ATTR_ON_TEXT_H_

#include <memory>
#include <string>
#include <string_view>

#include "attr/attribute.h"
#include "has/on_text.h"

namespace tarnway::attr {
namespace internal {

// The names of one message kind.
struct OnTextKind {
  has::Kind kind;          // kOnReset
  std::string_view field;  // "onreset"
  std::string_view type;   // "attr::OnReset"
};

inline constexpr OnTextKind kOnReset = {has::Kind::kOnReset, "onreset",
                                        "attr::OnReset"};
inline constexpr OnTextKind kOnCleanup = {has::Kind::kOnCleanup, "oncleanup",
                                          "attr::OnCleanup"};

}  // namespace internal

template <const internal::OnTextKind& kKind>
class OnText : public Attribute<has::OnText<kKind.kind>> {
 public:
  static OnText& Null();

  explicit OnText(NullTag tag) : Attribute<has::OnText<kKind.kind>>(tag) {}
  explicit OnText(std::string text) : text_(std::move(text)) {}

  std::string Text() const override { return text_; }

  // The text as it is.
  has::Field Marshal() const override {
    return {std::string(kKind.field), text_};
  }
  // ONRESET (ONCLEANUP): one text, trimmed.
  has::AttributePtr Unmarshal(std::string_view data) const override;
  has::AttributePtr Copy() const override;
  void Dump(text::tree::Node& node) const override;

 private:
  std::string text_;
};

extern template class OnText<internal::kOnReset>;
extern template class OnText<internal::kOnCleanup>;

using OnReset = OnText<internal::kOnReset>;
using OnCleanup = OnText<internal::kOnCleanup>;

// The text is trimmed of surrounding white space.
std::unique_ptr<OnReset> NewOnReset(std::string_view text);
std::unique_ptr<OnCleanup> NewOnCleanup(std::string_view text);

// The Thing's OnReset (OnCleanup) or the null one. Takes the Thing's read
// lock.
inline has::OnReset& FindOnReset(const has::Thing& thing) {
  return FindKind<OnReset, has::OnReset>(thing);
}
inline has::OnCleanup& FindOnCleanup(const has::Thing& thing) {
  return FindKind<OnCleanup, has::OnCleanup>(thing);
}

}  // namespace tarnway::attr

#endif  // TARNWAY_ATTR_ON_TEXT_H_
