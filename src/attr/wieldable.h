// Wieldable: the body slots an item needs to be wielded, and its JUNK veto
// while in use. Read-only after loading; no locks.
#ifndef TARNWAY_ATTR_WIELDABLE_H_
#define TARNWAY_ATTR_WIELDABLE_H_

#include <memory>
#include <string>
#include <vector>

#include "attr/usable_item.h"
#include "has/wieldable.h"

namespace tarnway::attr {

struct WieldableTraits {
  static constexpr std::string_view kKeyword = "wieldable";
  static constexpr std::string_view kType = "attr::Wieldable";
};

class Wieldable : public UsableItem<has::Wieldable, WieldableTraits> {
 public:
  static Wieldable& Null();

  explicit Wieldable(NullTag tag) : UsableItem(tag) {}
  explicit Wieldable(std::vector<std::string> slots)
      : UsableItem(std::move(slots)) {}

  bool IsWieldable() const override { return Found(); }

  // WIELDABLE: pairs of slot name and count (empty or unreadable count: 1).
  has::AttributePtr Unmarshal(std::string_view data) const override;
  has::AttributePtr Copy() const override;
};

// Needs one slot per name (repeats kept).
std::unique_ptr<Wieldable> NewWieldable(std::vector<std::string> slots);

// The Thing's Wieldable or the null one. Takes the Thing's read lock.
has::Wieldable& FindWieldable(const has::Thing& thing);

}  // namespace tarnway::attr

#endif  // TARNWAY_ATTR_WIELDABLE_H_
