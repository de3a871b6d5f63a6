// Weapon: the damage of an item's blows while it is wielded; a fighter
// without one strikes with bare hands (5) or, a creature, by its Combat.
// Read-only after loading; thread-safe.
//
//   Weapon: DAMAGE→4-7
#ifndef TARNWAY_ATTR_WEAPON_H_
#define TARNWAY_ATTR_WEAPON_H_

#include <memory>
#include <string_view>

#include "attr/attribute.h"
#include "has/combat.h"

namespace tarnway::attr {

// The blow of bare hands, and of a weapon whose damage cannot be read.
inline constexpr has::Damage kBareHands{5, 5};

class Weapon : public Attribute<has::Weapon> {
 public:
  static Weapon& Null();

  explicit Weapon(NullTag tag) : Attribute(tag) {}
  explicit Weapon(has::Damage blow) : blow_(blow) {}

  has::Damage Blow() const override { return blow_; }

  // WEAPON: the pair DAMAGE (N or LOW-HIGH).
  has::Field Marshal() const override;
  has::AttributePtr Unmarshal(std::string_view data) const override;
  has::AttributePtr Copy() const override;
  void Dump(text::tree::Node& node) const override;

 private:
  const has::Damage blow_ = kBareHands;
};

std::unique_ptr<Weapon> NewWeapon(has::Damage blow);

// The Thing's Weapon or the null one. Takes the Thing's read lock.
has::Weapon& FindWeapon(const has::Thing& thing);

}  // namespace tarnway::attr

#endif  // TARNWAY_ATTR_WEAPON_H_
