// Locate: where a Thing is (where) and where it started (origin), as weak
// handles of Inventories: the inventory owns the Thing, so the Thing must not
// own it back. Kept current by Inventory's Add, Remove and Move; origin is
// set by SetOrigins after loading. Both are guarded by the attribute's lock,
// since command processing reads Where() before it holds any location lock.
// Thread-safe.
#ifndef TARNWAY_ATTR_LOCATE_H_
#define TARNWAY_ATTR_LOCATE_H_

#include <memory>

#include "attr/attribute.h"
#include "has/locate.h"
#include "sync/thread_annotations.h"

namespace tarnway::attr {

class Locate final : public Attribute<has::Locate> {
 public:
  Locate(const has::InventoryPtr& where, const has::InventoryPtr& origin)
      : where_(where), origin_(origin) {}
  explicit Locate(NullTag) : Attribute(NullTag{}) {}
  static Locate& Null();

  has::InventoryPtr Where() const override;
  has::InventoryPtr Origin() const override;
  void SetWhere(const has::InventoryPtr& where) override;
  void SetOrigin(const has::InventoryPtr& origin) override;

  // Clears where and origin, then the parent.
  void Free() override;
  // The same where and origin.
  has::AttributePtr Copy() const override;
  // Never written.
  has::Field Marshal() const override { return {}; }
  // A LOCATE field makes no attribute (and is not reported as unknown).
  has::AttributePtr Unmarshal(std::string_view) const override {
    return nullptr;
  }
  void Dump(text::tree::Node& node) const override;

 private:
  has::InventoryWeak where_ GUARDED_BY(mu_);
  has::InventoryWeak origin_ GUARDED_BY(mu_);
};

std::unique_ptr<Locate> NewLocate(const has::InventoryPtr& where,
                                  const has::InventoryPtr& origin);

// The Thing's Locate, or the null Locate. Takes the Thing's read lock; does
// not allocate.
has::Locate& FindLocate(const has::Thing& thing);

}  // namespace tarnway::attr

#endif  // TARNWAY_ATTR_LOCATE_H_
