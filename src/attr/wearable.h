// Wearable: the body slots an item needs to be worn, and its JUNK veto while in
// use. Read-only after loading; no locks.
#ifndef TARNWAY_ATTR_WEARABLE_H_
#define TARNWAY_ATTR_WEARABLE_H_

#include <memory>
#include <string>
#include <vector>

#include "attr/usable_item.h"
#include "has/wearable.h"

namespace tarnway::attr {

struct WearableTraits {
  static constexpr std::string_view kKeyword = "wearable";
  static constexpr std::string_view kType = "attr::Wearable";
};

class Wearable : public UsableItem<has::Wearable, WearableTraits> {
 public:
  static Wearable& Null();

  explicit Wearable(NullTag tag) : UsableItem(tag) {}
  explicit Wearable(std::vector<std::string> slots)
      : UsableItem(std::move(slots)) {}

  bool IsWearable() const override { return Found(); }

  // WEARABLE: pairs of slot name and count (empty or unreadable count: 1).
  has::AttributePtr Unmarshal(std::string_view data) const override;
  has::AttributePtr Copy() const override;
};

// Needs one slot per name (repeats kept).
std::unique_ptr<Wearable> NewWearable(std::vector<std::string> slots);

// The Thing's Wearable or the null one. Takes the Thing's read lock.
has::Wearable& FindWearable(const has::Thing& thing);

}  // namespace tarnway::attr

#endif  // TARNWAY_ATTR_WEARABLE_H_
