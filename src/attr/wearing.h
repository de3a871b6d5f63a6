// Wearing: the refs of the items a Thing wears, from its record. Its load and
// reset hooks take them up again from the Thing's own inventory; it is
// written as the UIDs of what the body wears now. Read-only after loading.
#ifndef TARNWAY_ATTR_WEARING_H_
#define TARNWAY_ATTR_WEARING_H_

#include <memory>
#include <string>
#include <vector>

#include "attr/used_items.h"
#include "has/wearing.h"

namespace tarnway::attr {

class Wearing : public UsedItems<has::Wearing, internal::kWear> {
 public:
  static Wearing& Null();

  explicit Wearing(NullTag tag) : UsedItems(tag) {}
  explicit Wearing(std::vector<std::string> refs)
      : UsedItems(std::move(refs)) {}

  const std::vector<std::string>& Worn() const override { return refs(); }

  // WEARING: a keyword list of item refs.
  has::AttributePtr Unmarshal(std::string_view data) const override;
  has::AttributePtr Copy() const override;
};

// The refs are taken as they are (callers pass upper case, distinct, sorted).
std::unique_ptr<Wearing> NewWearing(std::vector<std::string> refs);

// The Thing's Wearing or the null one. Takes the Thing's read lock.
has::Wearing& FindWearing(const has::Thing& thing);

}  // namespace tarnway::attr

#endif  // TARNWAY_ATTR_WEARING_H_
