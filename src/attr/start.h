// Start: the marker of a place where players enter the world. Every Start
// made (read, copied or new) joins a process-wide registry in creation order
// and leaves it when freed or destroyed. The registry is filled while zones
// load and read by Pick when a player enters; a mutex keeps it consistent
// anyway. Thread-safe.
#ifndef TARNWAY_ATTR_START_H_
#define TARNWAY_ATTR_START_H_

#include <cstddef>
#include <memory>
#include <string_view>

#include "attr/attribute.h"
#include "has/start.h"

namespace tarnway::attr {

class Start final : public Attribute<has::Start> {
 public:
  Start();  // Registers.
  explicit Start(NullTag) : Attribute(NullTag{}) {}
  ~Start() override;
  static Start& Null();

  // The Inventory of the Thing of a registered Start chosen with the shared
  // random generator; empty when none is registered (or its Thing has no
  // Inventory).
  has::InventoryPtr Pick() const override;

  // Leaves the registry, then clears the parent.
  void Free() override;
  has::AttributePtr Copy() const override;
  // "start" with empty data.
  has::Field Marshal() const override { return {"start", ""}; }
  has::AttributePtr Unmarshal(std::string_view data) const override;
  void Dump(text::tree::Node& node) const override;
};

std::unique_ptr<Start> NewStart();

// The Thing's Start, or the null Start.
has::Start& FindStart(const has::Thing& thing);

// The number of registered Starts. Thread-safe.
size_t StartCount();

}  // namespace tarnway::attr

#endif  // TARNWAY_ATTR_START_H_
