// Exits: where each of the ten directions of a location leads, the rings of
// nearby locations and the exits sentence. Destinations are held weakly
// (has::InventoryWeak), so exits never keep a location alive and freeing a
// world leaks nothing; an exit whose location has gone leads nowhere. No
// locks of its own: callers hold the locks of the locations involved.
#ifndef TARNWAY_ATTR_EXITS_H_
#define TARNWAY_ATTR_EXITS_H_

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "attr/attribute.h"
#include "attr/direction.h"
#include "has/exits.h"

namespace tarnway::attr {

class Exits : public Attribute<has::Exits> {
 public:
  static Exits& Null();

  explicit Exits(NullTag tag) : Attribute(tag) {}
  Exits() = default;

  has::InventoryPtr LeadsTo(uint8_t direction) const override;
  void Link(uint8_t direction, const has::InventoryPtr& to) override;
  void Unlink(uint8_t direction) override;
  void AutoLink(uint8_t direction, const has::InventoryPtr& to) override;
  void AutoUnlink(uint8_t direction) override;
  std::vector<has::InventoryPtr> Surrounding() const override;
  std::vector<std::vector<has::InventoryPtr>> Within(
      int moves, const has::InventoryPtr& from) const override;
  std::string List() const override;
  // One text for each set of open exits, made the first time it is shown.
  std::string_view ListText() const override;

  // "exits" (more than one exit) or "exit": pairs of direction name and the
  // UID of the Thing owning the destination.
  has::Field Marshal() const override;
  // Always an empty Exits: zone loading links the exits itself.
  has::AttributePtr Unmarshal(std::string_view data) const override;
  // Links to the same destinations.
  has::AttributePtr Copy() const override;
  void Free() override;
  void Dump(text::tree::Node& node) const override;

 private:
  // A bit for each direction whose exit leads somewhere still there.
  uint32_t openMask() const;

  std::array<has::InventoryWeak, kDirections> exits_;
};

std::unique_ptr<Exits> NewExits();

// The Thing's Exits or the null Exits. Takes the Thing's read lock.
has::Exits& FindExits(const has::Thing& thing);

}  // namespace tarnway::attr

#endif  // TARNWAY_ATTR_EXITS_H_
