// The contract every attribute kind fulfils. A Thing owns its attributes;
// each attribute knows its Thing through a non-owning parent pointer, valid
// while the attribute is in the Thing's list (the Thing outlives it there).
// Kinds are told apart by a tag compared in a linear scan, so finding an
// attribute needs neither dynamic_cast nor allocation.
#ifndef TARNWAY_HAS_ATTRIBUTE_H_
#define TARNWAY_HAS_ATTRIBUTE_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "has/thing_ptr.h"

namespace tarnway::text::tree {
class Node;
}

namespace tarnway::has {

// One tag per attribute kind.
enum class Kind : uint8_t {
  kAction,
  kAlias,
  kBarrier,
  kBody,
  kCleanup,
  kDescription,
  kDoor,
  kExits,
  kGender,
  kHealth,
  kHoldable,
  kHolding,
  kInventory,
  kLocate,
  kName,
  kNarrative,
  kOnAction,
  kOnCleanup,
  kOnReset,
  kPlayer,
  kReset,
  kStart,
  kVetoes,
  kWearable,
  kWearing,
  kWieldable,
  kWielding,
  kWriting,
  // Fighting: a creature's way of fighting, its blow texts, a weapon's
  // damage, a place's rule on players fighting players.
  kCombat,
  kBlows,
  kWeapon,
  kPvP,
  // Not a kind: how many there are, for tables indexed by kind. Stays last.
  kCount,
};

class Attribute;
using AttributePtr = std::unique_ptr<Attribute>;

// A record field: (keyword, data). An empty keyword means "not written".
using Field = std::pair<std::string, std::string>;

// The part of an attribute the keyword registry uses.
class Marshaler {
 public:
  virtual ~Marshaler() = default;
  // The attribute as a record field.
  virtual Field Marshal() const = 0;
  // A new attribute of this kind built from a field's data; nullptr when the
  // data makes no attribute. Called on the kind's prototype.
  virtual AttributePtr Unmarshal(std::string_view data) const = 0;
};

class Attribute : public Marshaler {
 public:
  explicit Attribute(Kind kind) : kind_(kind) {}
  Attribute(const Attribute&) = delete;
  Attribute& operator=(const Attribute&) = delete;
  ~Attribute() override = default;

  Kind kind() const { return kind_; }

  // True for a real attribute, false for the null attribute of the kind.
  virtual bool Found() const = 0;
  // True when `other` is of this attribute's kind.
  bool Is(const Attribute& other) const { return other.kind_ == kind_; }

  // The Thing this attribute belongs to, or nullptr. Never ask a null
  // attribute. The pointer is valid while the attribute is in its Thing.
  virtual Thing* Parent() const = 0;
  // The parent as an owning handle (empty when none or being destroyed).
  virtual ThingPtr ParentPtr() const = 0;
  virtual void SetParent(Thing* parent) = 0;

  // An independent copy without a parent; null copies to null.
  virtual AttributePtr Copy() const = 0;
  // The copy Thing::Copy uses. Equal to Copy() except for kinds that hold
  // other Things (an Inventory copies to a new empty Inventory).
  virtual AttributePtr CopyShallow() const { return Copy(); }
  // Releases what the attribute holds and clears its parent.
  virtual void Free() = 0;

  // Appends a description line (and a branch for anything held).
  virtual void Dump(text::tree::Node& node) const = 0;

  // Steps run by the hook runners of Thing: load and reset steps of the
  // usable-item lists, the save step of Body.
  virtual bool HasLoadHook() const { return false; }
  virtual bool HasResetHook() const { return false; }
  virtual bool HasSaveHook() const { return false; }
  virtual void LoadHook() {}
  virtual void ResetHook() {}
  virtual void SaveHook() {}

 private:
  const Kind kind_;
};

}  // namespace tarnway::has

#endif  // TARNWAY_HAS_ATTRIBUTE_H_
