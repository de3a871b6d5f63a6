// Holdable, Wearable and Wieldable: one template, instantiated per use,
// holding the slot names an item needs (repeats kept), its record field
// (pairs of slot name and count) and the junk veto while the item is in use.
// Read-only after loading; no locks.
#ifndef TARNWAY_ATTR_USABLE_ITEM_H_
#define TARNWAY_ATTR_USABLE_ITEM_H_

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "attr/attribute.h"
#include "attr/use.h"
#include "has/usable.h"
#include "has/vetoes.h"

namespace tarnway::attr {
namespace internal {

// A slot count of a BODY or usable-item pair: empty or unreadable means 1;
// capped far above any real body.
int64_t SlotCount(std::string_view text);
// The most slot names one field gives, whatever its counts say.
size_t MaxSlots();

// Slot names from pairs of name and count; an empty or unreadable count
// means 1, a count of zero or less adds none. Names come out sorted.
std::vector<std::string> ParseSlots(std::string_view data);
// The counts per name as a pair list with the arrow separator.
std::string MarshalSlots(const std::vector<std::string>& slots);
// "You cannot junk <the item> while <usage> it." when a command is JUNK and
// the actor's body uses the item's Thing; nullptr otherwise.
has::VetoPtr JunkVeto(const has::Thing* item, const has::Thing& actor,
                      std::span<const std::string_view> commands);
// "<address> <type> - slots: <n> ["A", "B"]".
void DumpSlots(text::tree::Node& node, const void* self, std::string_view type,
               const std::vector<std::string>& slots);

}  // namespace internal

template <const internal::Use& kUse>
class UsableItem : public Attribute<has::Usable<kUse.item_kind>> {
 public:
  static UsableItem& Null();

  explicit UsableItem(NullTag tag)
      : Attribute<has::Usable<kUse.item_kind>>(tag) {}
  // Needs one slot per name (repeats kept).
  explicit UsableItem(std::vector<std::string> slots)
      : slots_(std::move(slots)) {}

  const std::vector<std::string>& Slots() const override { return slots_; }

  using has::Vetoes::Check;  // the one- and many-word forms
  has::VetoPtr Check(
      const has::Thing& actor,
      std::span<const std::string_view> commands) const override {
    if (this->null()) return nullptr;
    return internal::JunkVeto(this->Parent(), actor, commands);
  }

  has::Field Marshal() const override {
    return {std::string(kUse.able), internal::MarshalSlots(slots_)};
  }
  // HOLDABLE (WEARABLE, WIELDABLE): pairs of slot name and count (empty or
  // unreadable count: 1).
  has::AttributePtr Unmarshal(std::string_view data) const override;
  has::AttributePtr Copy() const override;
  void Dump(text::tree::Node& node) const override {
    internal::DumpSlots(node, this, kUse.able_type, slots_);
  }

 private:
  std::vector<std::string> slots_;
};

extern template class UsableItem<internal::kHold>;
extern template class UsableItem<internal::kWear>;
extern template class UsableItem<internal::kWield>;

using Holdable = UsableItem<internal::kHold>;
using Wearable = UsableItem<internal::kWear>;
using Wieldable = UsableItem<internal::kWield>;

inline std::unique_ptr<Holdable> NewHoldable(std::vector<std::string> slots) {
  return std::make_unique<Holdable>(std::move(slots));
}
inline std::unique_ptr<Wearable> NewWearable(std::vector<std::string> slots) {
  return std::make_unique<Wearable>(std::move(slots));
}
inline std::unique_ptr<Wieldable> NewWieldable(std::vector<std::string> slots) {
  return std::make_unique<Wieldable>(std::move(slots));
}

// The result of FindHoldable: the Thing's own Holdable, the null one, or a
// one-hand default made for a plain item (owned by the handle, parent set
// to the Thing but not added to it). Valid while the Thing lives.
class HoldableRef {
 public:
  explicit HoldableRef(has::Holdable& found) : found_(&found) {}
  explicit HoldableRef(std::unique_ptr<Holdable> made);

  has::Holdable& operator*() const { return *found_; }
  has::Holdable* operator->() const { return found_; }

 private:
  std::unique_ptr<Holdable> made_;
  has::Holdable* found_;
};

// The Thing's Holdable; for a Thing with neither a Holdable nor a Body a
// default needing one "HAND", so any plain item can be held; the null
// Holdable for a Thing with a Body (creatures and players cannot be held).
// Takes the Thing's read lock.
HoldableRef FindHoldable(const has::Thing& thing);

// The Thing's Wearable (Wieldable) or the null one. Takes the Thing's read
// lock.
inline has::Wearable& FindWearable(const has::Thing& thing) {
  return FindKind<Wearable, has::Wearable>(thing);
}
inline has::Wieldable& FindWieldable(const has::Thing& thing) {
  return FindKind<Wieldable, has::Wieldable>(thing);
}

}  // namespace tarnway::attr

#endif  // TARNWAY_ATTR_USABLE_ITEM_H_
