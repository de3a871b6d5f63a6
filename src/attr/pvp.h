// PvP: whether players may fight players in a location. On a zone's header
// it is the rule of every location of the zone without one of its own; a
// world that says nothing lets players fight anywhere. Read-only after
// loading; thread-safe.
//
//   PvP: FALSE
#ifndef TARNWAY_ATTR_PVP_H_
#define TARNWAY_ATTR_PVP_H_

#include <memory>
#include <string_view>

#include "attr/attribute.h"
#include "has/combat.h"

namespace tarnway::attr {

class PvP : public Attribute<has::PvP> {
 public:
  static PvP& Null();

  explicit PvP(NullTag tag) : Attribute(tag) {}
  explicit PvP(bool allowed) : allowed_(allowed) {}

  // True for the null PvP: the rule where nothing is said.
  bool Allowed() const override { return allowed_; }

  // PVP: a boolean (unreadable: logged, false).
  has::Field Marshal() const override;
  has::AttributePtr Unmarshal(std::string_view data) const override;
  has::AttributePtr Copy() const override;
  void Dump(text::tree::Node& node) const override;

 private:
  const bool allowed_ = true;
};

std::unique_ptr<PvP> NewPvP(bool allowed);

// The Thing's PvP or the null one. Takes the Thing's read lock.
has::PvP& FindPvP(const has::Thing& thing);

}  // namespace tarnway::attr

#endif  // TARNWAY_ATTR_PVP_H_
