// Holding, Wearing and Wielding: one template, instantiated per use, holding
// the refs of the items a Thing uses, read from its record, taken up again
// by the load and reset hooks; written as the UIDs the Thing's body uses now.
// Read-only after loading; the hooks run while nothing else can reach the Thing
// (loading) or under the location lock (resets).
#ifndef TARNWAY_ATTR_USED_ITEMS_H_
#define TARNWAY_ATTR_USED_ITEMS_H_

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "attr/attribute.h"
#include "attr/use.h"
#include "has/usable.h"

namespace tarnway::attr {
namespace internal {

// The UIDs the Thing's body uses, as a keyword list.
std::string MarshalUsed(const Use& use, const has::Thing* thing);
// The load step (logging what it cannot take) and the silent reset step.
void TakeUp(const Use& use, has::Thing* thing,
            const std::vector<std::string>& refs, bool quiet);
void DumpUsed(text::tree::Node& node, const void* self, std::string_view type,
              const std::vector<std::string>& refs);

}  // namespace internal

template <const internal::Use& kUse>
class UsedItems : public Attribute<has::UsedItems<kUse.user_kind>> {
 public:
  static UsedItems& Null();

  explicit UsedItems(NullTag tag)
      : Attribute<has::UsedItems<kUse.user_kind>>(tag) {}
  // The refs are taken as they are (callers pass upper case, distinct,
  // sorted).
  explicit UsedItems(std::vector<std::string> refs) : refs_(std::move(refs)) {}

  const std::vector<std::string>& Refs() const override { return refs_; }

  has::Field Marshal() const override {
    return {
        std::string(kUse.keyword),
        internal::MarshalUsed(kUse, this->null() ? nullptr : this->Parent())};
  }
  // HOLDING (WEARING, WIELDING): a keyword list of item refs.
  has::AttributePtr Unmarshal(std::string_view data) const override;
  has::AttributePtr Copy() const override;
  void Dump(text::tree::Node& node) const override {
    internal::DumpUsed(node, this, kUse.type, refs_);
  }

  bool HasLoadHook() const override { return !this->null(); }
  bool HasResetHook() const override { return !this->null(); }
  void LoadHook() override {
    if (!this->null()) internal::TakeUp(kUse, this->Parent(), refs_, false);
  }
  void ResetHook() override {
    if (!this->null()) internal::TakeUp(kUse, this->Parent(), refs_, true);
  }

 private:
  std::vector<std::string> refs_;
};

extern template class UsedItems<internal::kHold>;
extern template class UsedItems<internal::kWear>;
extern template class UsedItems<internal::kWield>;

using Holding = UsedItems<internal::kHold>;
using Wearing = UsedItems<internal::kWear>;
using Wielding = UsedItems<internal::kWield>;

inline std::unique_ptr<Holding> NewHolding(std::vector<std::string> refs) {
  return std::make_unique<Holding>(std::move(refs));
}
inline std::unique_ptr<Wearing> NewWearing(std::vector<std::string> refs) {
  return std::make_unique<Wearing>(std::move(refs));
}
inline std::unique_ptr<Wielding> NewWielding(std::vector<std::string> refs) {
  return std::make_unique<Wielding>(std::move(refs));
}

// The Thing's Holding (Wearing, Wielding) or the null one. Takes the
// Thing's read lock.
inline has::Holding& FindHolding(const has::Thing& thing) {
  return FindKind<Holding, has::Holding>(thing);
}
inline has::Wearing& FindWearing(const has::Thing& thing) {
  return FindKind<Wearing, has::Wearing>(thing);
}
inline has::Wielding& FindWielding(const has::Thing& thing) {
  return FindKind<Wielding, has::Wielding>(thing);
}

}  // namespace tarnway::attr

#endif  // TARNWAY_ATTR_USED_ITEMS_H_
