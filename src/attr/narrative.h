// Narrative: the marker of fixed scenery. Immutable; thread-safe.
#ifndef TARNWAY_ATTR_NARRATIVE_H_
#define TARNWAY_ATTR_NARRATIVE_H_

#include <memory>
#include <string_view>

#include "attr/attribute.h"
#include "has/narrative.h"

namespace tarnway::attr {

class Narrative final : public Attribute<has::Narrative> {
 public:
  Narrative() = default;
  explicit Narrative(NullTag) : Attribute(NullTag{}) {}
  static Narrative& Null();

  void ImplementsNarrative() const override {}

  has::AttributePtr Copy() const override;
  // "narrative" with empty data.
  has::Field Marshal() const override { return {"narrative", ""}; }
  // The data is ignored.
  has::AttributePtr Unmarshal(std::string_view data) const override;
  void Dump(text::tree::Node& node) const override;
};

std::unique_ptr<Narrative> NewNarrative();

// The Thing's Narrative, or the null Narrative.
has::Narrative& FindNarrative(const has::Thing& thing);

}  // namespace tarnway::attr

#endif  // TARNWAY_ATTR_NARRATIVE_H_
