// The shared part of Holdable, Wearable and Wieldable: the slot names an
// item needs (repeats kept), its record field (pairs of slot name and
// count) and the junk veto while the item is in use. Read-only after
// loading; no locks.
#ifndef TARNWAY_ATTR_USABLE_ITEM_H_
#define TARNWAY_ATTR_USABLE_ITEM_H_

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "attr/attribute.h"
#include "has/vetoes.h"

namespace tarnway::attr {
namespace internal {

// A slot count of a BODY or usable-item pair: empty or unreadable means 1;
// capped far above any real body.
int64_t SlotCount(std::string_view text);
// The most slot names one field gives, whatever its counts say.
size_t MaxSlots();

// Slot names from pairs of name and count; an empty or unreadable count
// means 1, a count of zero or less adds none. Names come out sorted.
std::vector<std::string> ParseSlots(std::string_view data);
// The counts per name as a pair list with the arrow separator.
std::string MarshalSlots(const std::vector<std::string>& slots);
// "You cannot junk <the item> while <usage> it." when a command is JUNK and
// the actor's body uses the item's Thing; nullptr otherwise.
has::VetoPtr JunkVeto(const has::Thing* item, const has::Thing& actor,
                      std::span<const std::string_view> commands);
// "<address> <type> - slots: <n> ["A", "B"]".
void DumpSlots(text::tree::Node& node, const void* self, std::string_view type,
               const std::vector<std::string>& slots);

}  // namespace internal

// Traits give the keyword written ("holdable") and the dump's type name.
template <class Interface, class Traits>
class UsableItem : public Attribute<Interface> {
 public:
  const std::vector<std::string>& Slots() const override { return slots_; }

  using has::Vetoes::Check;  // the one- and many-word forms
  has::VetoPtr Check(
      const has::Thing& actor,
      std::span<const std::string_view> commands) const override {
    if (this->null()) return nullptr;
    return internal::JunkVeto(this->Parent(), actor, commands);
  }

  has::Field Marshal() const override {
    return {std::string(Traits::kKeyword), internal::MarshalSlots(slots_)};
  }
  void Dump(text::tree::Node& node) const override {
    internal::DumpSlots(node, this, Traits::kType, slots_);
  }

 protected:
  explicit UsableItem(NullTag tag) : Attribute<Interface>(tag) {}
  explicit UsableItem(std::vector<std::string> slots)
      : slots_(std::move(slots)) {}

 private:
  std::vector<std::string> slots_;
};

}  // namespace tarnway::attr

#endif  // TARNWAY_ATTR_USABLE_ITEM_H_
