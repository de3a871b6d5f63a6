// Holding: the refs of the items a Thing holds, from its record. Its load and
// reset hooks take them up again from the Thing's own inventory; it is
// written as the UIDs of what the body holds now. Read-only after loading.
#ifndef TARNWAY_ATTR_HOLDING_H_
#define TARNWAY_ATTR_HOLDING_H_

#include <memory>
#include <string>
#include <vector>

#include "attr/used_items.h"
#include "has/holding.h"

namespace tarnway::attr {

class Holding : public UsedItems<has::Holding, internal::kHold> {
 public:
  static Holding& Null();

  explicit Holding(NullTag tag) : UsedItems(tag) {}
  explicit Holding(std::vector<std::string> refs)
      : UsedItems(std::move(refs)) {}

  const std::vector<std::string>& Held() const override { return refs(); }

  // HOLDING: a keyword list of item refs.
  has::AttributePtr Unmarshal(std::string_view data) const override;
  has::AttributePtr Copy() const override;
};

// The refs are taken as they are (callers pass upper case, distinct, sorted).
std::unique_ptr<Holding> NewHolding(std::vector<std::string> refs);

// The Thing's Holding or the null one. Takes the Thing's read lock.
has::Holding& FindHolding(const has::Thing& thing);

}  // namespace tarnway::attr

#endif  // TARNWAY_ATTR_HOLDING_H_
