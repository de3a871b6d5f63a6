// Wielding: the refs of the items a Thing wields, from its record. Its load and
// reset hooks take them up again from the Thing's own inventory; it is
// written as the UIDs of what the body wields now. Read-only after loading.
#ifndef TARNWAY_ATTR_WIELDING_H_
#define TARNWAY_ATTR_WIELDING_H_

#include <memory>
#include <string>
#include <vector>

#include "attr/used_items.h"
#include "has/wielding.h"

namespace tarnway::attr {

class Wielding : public UsedItems<has::Wielding, internal::kWield> {
 public:
  static Wielding& Null();

  explicit Wielding(NullTag tag) : UsedItems(tag) {}
  explicit Wielding(std::vector<std::string> refs)
      : UsedItems(std::move(refs)) {}

  const std::vector<std::string>& Wielded() const override { return refs(); }

  // WIELDING: a keyword list of item refs.
  has::AttributePtr Unmarshal(std::string_view data) const override;
  has::AttributePtr Copy() const override;
};

// The refs are taken as they are (callers pass upper case, distinct, sorted).
std::unique_ptr<Wielding> NewWielding(std::vector<std::string> refs);

// The Thing's Wielding or the null one. Takes the Thing's read lock.
has::Wielding& FindWielding(const has::Thing& thing);

}  // namespace tarnway::attr

#endif  // TARNWAY_ATTR_WIELDING_H_
