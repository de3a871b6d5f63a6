// Holdable: the body slots an item needs to be held, and its JUNK veto while in
// use. Read-only after loading; no locks.
#ifndef TARNWAY_ATTR_HOLDABLE_H_
#define TARNWAY_ATTR_HOLDABLE_H_

#include <memory>
#include <string>
#include <vector>

#include "attr/usable_item.h"
#include "has/holdable.h"

namespace tarnway::attr {

struct HoldableTraits {
  static constexpr std::string_view kKeyword = "holdable";
  static constexpr std::string_view kType = "attr::Holdable";
};

class Holdable : public UsableItem<has::Holdable, HoldableTraits> {
 public:
  static Holdable& Null();

  explicit Holdable(NullTag tag) : UsableItem(tag) {}
  explicit Holdable(std::vector<std::string> slots)
      : UsableItem(std::move(slots)) {}

  bool IsHoldable() const override { return Found(); }

  // HOLDABLE: pairs of slot name and count (empty or unreadable count: 1).
  has::AttributePtr Unmarshal(std::string_view data) const override;
  has::AttributePtr Copy() const override;
};

// Needs one slot per name (repeats kept).
std::unique_ptr<Holdable> NewHoldable(std::vector<std::string> slots);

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

}  // namespace tarnway::attr

#endif  // TARNWAY_ATTR_HOLDABLE_H_
