// Body: the ordered slots of a player's or creature's body, and the default
// body of a player. A slot remembers its occupant through a weak reference:
// items and the body sit in the same inventory, so the occupant outlives its
// use, and a freed occupant never keeps a world alive. No locks of its own:
// callers hold the lock of the location the body is in.
#ifndef TARNWAY_ATTR_BODY_H_
#define TARNWAY_ATTR_BODY_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "attr/attribute.h"
#include "has/body.h"
#include "has/usable.h"

namespace tarnway::attr {

class Body : public Attribute<has::Body> {
 public:
  struct Slot {
    std::string ref;      // upper-case slot name, e.g. "HAND"
    has::ThingWeak used;  // the occupant; set exactly when a use bit is
    uint8_t usage = 0;    // has::UsageBits
  };

  // The null Body: no slots, answers false and empty.
  static Body& Null();

  explicit Body(NullTag tag) : Attribute(tag) {}
  explicit Body(std::vector<Slot> slots) : slots_(std::move(slots)) {}

  bool Hold(const has::Holdable& item) override;
  bool Wear(const has::Wearable& item) override;
  bool Wield(const has::Wieldable& item) override;
  void Remove(const has::Thing& thing) override;
  void RemoveAll() override;
  std::vector<has::ThingPtr> Holding() const override;
  std::vector<has::ThingPtr> Wearing() const override;
  std::vector<has::ThingPtr> Wielding() const override;
  bool Using(const has::Thing& thing) const override;
  std::string Usage(const has::Thing& thing) const override;
  std::vector<has::ThingPtr> UsedBy(
      const std::vector<std::string>& names) const override;
  bool Has(const std::vector<std::string>& names) const override;

  // The slots in body order.
  const std::vector<Slot>& Slots() const { return slots_; }

  // BODY: pairs of slot name and count; "!" before a name adds missing
  // slots. Written as "body" with the counts per name, sorted.
  has::Field Marshal() const override;
  has::AttributePtr Unmarshal(std::string_view data) const override;
  has::AttributePtr Copy() const override;
  void Free() override;
  void Dump(text::tree::Node& node) const override;

  // Before saving: adds an empty Holding, Wearing or Wielding to the Thing
  // for each use its slots show and it lacks a list for.
  bool HasSaveHook() const override { return !null(); }
  void SaveHook() override;

 private:
  bool use(const has::Slotable& item, uint8_t bit);
  std::vector<has::ThingPtr> users(uint8_t bit) const;

  std::vector<Slot> slots_;
};

// A body with one slot per name, in order; a name starting with "!" makes a
// missing slot (without the "!").
std::unique_ptr<Body> NewBody(const std::vector<std::string>& names);

// The 47 slot names of a player's default body, in order.
const std::vector<std::string>& DefaultBodySlots();
std::unique_ptr<Body> NewDefaultBody();

// The Thing's Body or the null Body. Takes the Thing's read lock.
has::Body& FindBody(const has::Thing& thing);

// The usage names ("missing", "wearing", "wielding", "holding") of the bits
// set, lowest bit first.
std::vector<std::string_view> UsageNames(uint8_t usage);

}  // namespace tarnway::attr

#endif  // TARNWAY_ATTR_BODY_H_
