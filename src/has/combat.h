// The interfaces of the fighting kinds: Combat (how a creature fights),
// Blows (the texts of its blows), Weapon (the damage of a wielded item) and
// PvP (whether players may fight players in a place). All are read-only
// after loading, so any thread may read them without a lock.
#ifndef TARNWAY_HAS_COMBAT_H_
#define TARNWAY_HAS_COMBAT_H_

#include <chrono>
#include <cstdint>
#include <string>

#include "has/attribute.h"

namespace tarnway::has {

// The damage of one blow: a whole number from `low` to `high`, both
// included; 0 <= low <= high.
struct Damage {
  int64_t low = 0;
  int64_t high = 0;
  friend bool operator==(const Damage&, const Damage&) = default;
};

class Combat : public Attribute {
 public:
  Combat() : Attribute(Kind::kCombat) {}

  // The damage of the creature's own blows (a weapon it wields comes first).
  virtual Damage Blow() const = 0;
  // The time between two of its blows: whole seconds, one at least.
  virtual std::chrono::nanoseconds Round() const = 0;
  // Whether it attacks players who come where it is.
  virtual bool Aggressive() const = 0;
  // How long its corpse lies before it decays.
  virtual std::chrono::nanoseconds Corpse() const = 0;
};

class Blows : public Attribute {
 public:
  Blows() : Attribute(Kind::kBlows) {}

  // One blow text at random ("bites", "rakes its claws across"); "" when
  // there are none.
  virtual std::string BlowText() const = 0;
};

class Weapon : public Attribute {
 public:
  Weapon() : Attribute(Kind::kWeapon) {}

  virtual Damage Blow() const = 0;
};

class PvP : public Attribute {
 public:
  PvP() : Attribute(Kind::kPvP) {}

  // Whether players may fight each other here.
  virtual bool Allowed() const = 0;
};

}  // namespace tarnway::has

#endif  // TARNWAY_HAS_COMBAT_H_
