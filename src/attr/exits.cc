/*
 * Keeps one weak pointer per direction and answers from them where a location leads. Readers look
 * at the pointers afresh each time, so a destination that has gone drops out by itself. To reach a
 * neighbour's exits the code goes from its inventory to the owning Thing and on to that Thing's
 * Exits; AutoLink sets the way back like this, and Within walks outwards. The sentence shown to
 * players depends only on which exits are open, so locations with the same open exits share one
 * text.
 */
#include "attr/exits.h"

#include <algorithm>
#include <atomic>
#include <map>

#include "attr/dump_line.h"
#include "attr/inventory.h"
#include "attr/name.h"
#include "recordjar/encode/encode.h"
#include "text/strings.h"
#include "text/tree/tree.h"

namespace tarnway::attr {
namespace {

// The Exits of the location an inventory belongs to (null when none).
has::Exits& exitsOf(const has::InventoryPtr& inventory) {
  has::Thing* owner = inventory ? inventory->Parent() : nullptr;
  if (owner == nullptr) return Exits::Null();
  return FindExits(*owner);
}

bool inRings(const std::vector<std::vector<has::InventoryPtr>>& rings,
             const has::Inventory* where) {
  // Compares addresses, so a location is recognised whichever way it was reached.
  for (const auto& ring : rings) {
    for (const has::InventoryPtr& r : ring) {
      if (r.get() == where) return true;
    }
  }
  return false;
}

}  // namespace

Exits& Exits::Null() {
  static Exits null{NullTag{}};
  return null;
}

has::InventoryPtr Exits::LeadsTo(uint8_t direction) const {
  if (null() || direction >= kDirections) return nullptr;
  return exits_[direction].lock();
}

void Exits::Link(uint8_t direction, const has::InventoryPtr& to) {
  if (null() || direction >= kDirections) return;
  exits_[direction] = to;
}

void Exits::Unlink(uint8_t direction) {
  if (null() || direction >= kDirections) return;
  exits_[direction].reset();
}

void Exits::AutoLink(uint8_t direction, const has::InventoryPtr& to) {
  if (null() || direction >= kDirections) return;
  Link(direction, to);
  has::Thing* here = Parent();
  // The way out is already linked here; without an owner or a destination only the way back is
  // left out. A null destination leaves this exit leading nowhere.
  if (here == nullptr || !to) return;
  has::Inventory& own = FindInventory(*here);
  if (!own.Found()) return;
  // An exit north (0) here becomes one south (4) there. If the destination's owner has no Exits,
  // the null Exits takes the call and ignores it.
  exitsOf(to).Link(Opposite(direction), own.Ptr());
}

void Exits::AutoUnlink(uint8_t direction) {
  if (null() || direction >= kDirections) return;
  // Must be read before Unlink, which clears the pointer needed to find the other side.
  has::InventoryPtr to = LeadsTo(direction);
  Unlink(direction);
  if (to) exitsOf(to).Unlink(Opposite(direction));
}

std::vector<has::InventoryPtr> Exits::Surrounding() const {
  std::vector<has::InventoryPtr> out;
  if (null()) return out;
  for (const has::InventoryWeak& exit : exits_) {
    if (has::InventoryPtr to = exit.lock()) out.push_back(std::move(to));
  }
  return out;
}

std::vector<std::vector<has::InventoryPtr>> Exits::Within(
    int moves, const has::InventoryPtr& from) const {
  // Ring 0 is the start itself, so the result has moves + 1 rings, and just the start when moves
  // is 0 or less. The walk begins at `from`, not at this object's own exits. With two locations A
  // and B linked only to each other, two moves from A give {A}, {B}, {}.
  std::vector<std::vector<has::InventoryPtr>> rings = {{from}};
  for (int m = 1; m <= moves; ++m) {
    std::vector<has::InventoryPtr> ring;
    for (const has::InventoryPtr& where : rings.back()) {
      for (has::InventoryPtr& next : exitsOf(where).Surrounding()) {
        // Only earlier rings are checked: repeats within a ring are kept.
        if (!inRings(rings, next.get())) ring.push_back(std::move(next));
      }
    }
    // Added only once complete: the loop above is still reading rings.back(), and growing the
    // outer vector could move it.
    rings.push_back(std::move(ring));
  }
  return rings;
}

namespace {

// The text for the exits whose directions are the bits of mask.
std::string exitsText(uint32_t mask) {
  std::vector<std::string_view> names;
  for (uint8_t d = 0; d < kDirections; ++d) {
    if ((mask & (1u << d)) != 0) names.push_back(ToName(d));
  }
  if (names.empty()) return "You can see no immediate exits from here.";
  if (names.size() == 1) {
    return "The only exit you can see from here is " + std::string(names[0]) +
           ".";
  }
  std::string out = "You can see exits ";
  // Stops before the last name, which follows " and ": north, east and south give "You can see
  // exits north, east and south."
  for (size_t i = 0; i + 1 < names.size(); ++i) {
    if (i > 0) out += ", ";
    out += names[i];
  }
  out += " and ";
  out += names.back();
  out += ".";
  return out;
}

// exitsText of the mask, made once and kept for the life of the process
// (at most 1 << kDirections texts, each a line). Thread-safe: the first
// threads to ask may each make it, one of them is kept.
const std::string& sharedExitsText(uint32_t mask) {
  // Static storage starts out as null pointers, meaning not made yet. The index must stay below
  // 1024, which holds for openMask since it sets bits 0 to 9 only.
  static std::atomic<const std::string*> texts[1u << kDirections];
  std::atomic<const std::string*>& slot = texts[mask];
  const std::string* text = slot.load(std::memory_order_acquire);
  if (text != nullptr) return *text;
  auto* made = new std::string(exitsText(mask));  // never freed: see above
  // Success publishes the finished string to threads that load the slot with acquire. On failure
  // the call puts the winner's pointer in text, so the copy made here can be deleted and the
  // winner's returned.
  if (slot.compare_exchange_strong(text, made, std::memory_order_acq_rel)) {
    return *made;
  }
  delete made;
  return *text;
}

}  // namespace

uint32_t Exits::openMask() const {
  uint32_t mask = 0;
  if (!null()) {
    for (uint8_t d = 0; d < kDirections; ++d) {
      // A bit is 1 shifted by the direction: north and east open give 1 + 4 = 5.
      if (!exits_[d].expired()) mask |= 1u << d;
    }
  }
  return mask;
}

std::string Exits::List() const { return std::string(ListText()); }

// The view stays valid after this Exits is gone, because the shared texts are never freed.
std::string_view Exits::ListText() const { return sharedExitsText(openMask()); }

has::Field Exits::Marshal() const {
  std::map<std::string, std::string> pairs;
  for (uint8_t d = 0; d < kDirections; ++d) {
    has::InventoryPtr to = LeadsTo(d);
    has::Thing* owner = to ? to->Parent() : nullptr;
    // Exits whose location has gone, or whose inventory has no owner, are left out, as there is no
    // UID to write.
    if (owner != nullptr) pairs[std::string(ToName(d))] = owner->UID();
  }
  return {
      pairs.size() > 1 ? "exits" : "exit",
      recordjar::encode::PairList(pairs, recordjar::encode::kPairDelimiter)};
}

has::AttributePtr Exits::Unmarshal(std::string_view) const {
  return NewExits();
}

has::AttributePtr Exits::Copy() const {
  if (null()) return std::make_unique<Exits>(NullTag{});
  auto copy = NewExits();
  // Copies the weak pointers only: the destinations still lead back to wherever they did before,
  // not to the copy.
  copy->exits_ = exits_;
  return copy;
}

void Exits::Free() {
  // The null Exits is shared by everyone who finds none, so it must not be freed.
  if (null()) return;
  for (has::InventoryWeak& exit : exits_) exit.reset();
  Attribute::Free();
}

void Exits::Dump(text::tree::Node& node) const {
  std::string list;
  for (uint8_t d = 0; d < kDirections; ++d) {
    has::InventoryPtr to = LeadsTo(d);
    if (!to) continue;
    has::Thing* owner = to->Parent();
    std::string name =
        owner ? FindName(*owner).Text("Somewhere") : std::string("Somewhere");
    list += fmt::format(", {}: {} {}", ToName(d), fmt::ptr(to.get()),
                        text::Quote(name));
  }
  // Each entry was added with a leading ", "; this cuts the first one off.
  if (!list.empty()) list.erase(0, 2);
  node.Append("{} - {}", DumpHead(this, "attr::Exits"), list);
}

std::unique_ptr<Exits> NewExits() { return std::make_unique<Exits>(); }

has::Exits& FindExits(const has::Thing& thing) {
  return FindKind<Exits, has::Exits>(thing);
}

}  // namespace tarnway::attr
