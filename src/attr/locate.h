// Locate: where a Thing is (where) and where it started (origin), as weak
// handles of Inventories: the inventory owns the Thing, so the Thing must not
// own it back. Kept current by Inventory's Add, Remove and Move; origin is
// set by SetOrigins after loading. A Thing that stands where it started (a
// world's worth of placed copies) keeps one handle for both; only a Thing
// away from its origin holds a second one. Both are guarded by the
// attribute's lock, since command processing reads Where() before it holds
// any location lock. Thread-safe.
#ifndef TARNWAY_ATTR_LOCATE_H_
#define TARNWAY_ATTR_LOCATE_H_

#include <memory>

#include "attr/attribute.h"
#include "has/locate.h"
#include "sync/thread_annotations.h"

namespace tarnway::attr {

class Locate final : public Attribute<has::Locate> {
 public:
  Locate(const has::InventoryPtr& where, const has::InventoryPtr& origin);
  explicit Locate(NullTag) : Attribute(NullTag{}) {}
  ~Locate() override;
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
  // Stands for an origin that is where_.
  static has::InventoryWeak* sameAsWhere();
  // Sets origin_ for `origin`, where_ being set already.
  void setOrigin(const has::InventoryPtr& origin) REQUIRES(mu_);
  void dropOwnOrigin() REQUIRES(mu_);

  has::InventoryWeak where_ GUARDED_BY(mu_);
  // nullptr for no origin, sameAsWhere() when it is where_, else owned.
  has::InventoryWeak* origin_ GUARDED_BY(mu_) = nullptr;
};

std::unique_ptr<Locate> NewLocate(const has::InventoryPtr& where,
                                  const has::InventoryPtr& origin);

// The Thing's Locate, or the null Locate. Takes the Thing's read lock; does
// not allocate.
has::Locate& FindLocate(const has::Thing& thing);

}  // namespace tarnway::attr

#endif  // TARNWAY_ATTR_LOCATE_H_
