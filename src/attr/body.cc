/*
 * Keeps track of which Thing fills which slot of a body, and turns the slots into record text and
 * back. Hold, Wear and Wield share use(), which claims the first free slot for each name an item
 * lists and gives them up if one is lacking. The queries walk the same slot vector; those that
 * list Things name an item once however many slots it fills. A use bit and the reference to the
 * occupant are set and cleared together, while the missing bit belongs to the slot and outlives a
 * release.
 */
#include "attr/body.h"

#include <algorithm>
#include <map>

#include "attr/dump_line.h"
#include "attr/name.h"
#include "attr/usable_item.h"
#include "attr/used_items.h"
#include "has/usable.h"
#include "recordjar/decode/decode.h"
#include "recordjar/encode/encode.h"
#include "text/strings.h"
#include "text/tree/tree.h"

namespace tarnway::attr {
namespace {

// The bits that mean a slot is taken. kMissing is left out, so release() frees a slot without
// restoring a missing one.
constexpr uint8_t kUses = has::kWearing | has::kWielding | has::kHolding;

// Identity of two weak references: the same control block, so a Thing
// released and another made at its address never compare equal.
template <class A, class B>
bool same(const std::weak_ptr<A>& a, const std::weak_ptr<B>& b) {
  return !a.owner_before(b) && !b.owner_before(a);
}

using ConstWeak = std::weak_ptr<const has::Thing>;

// The bits are tested first because two empty weak references compare as the same: a Thing not
// owned by a shared_ptr would otherwise seem to occupy the free slots.
bool occupiedBy(const Body::Slot& slot, const ConstWeak& thing) {
  return (slot.usage & kUses) != 0 && same(slot.used, thing);
}

void release(Body::Slot& slot) {
  slot.used.reset();
  slot.usage &= static_cast<uint8_t>(~kUses);
}

void addDistinct(std::vector<has::ThingPtr>& out, has::ThingPtr thing) {
  if (thing && std::find(out.begin(), out.end(), thing) == out.end())
    out.push_back(std::move(thing));
}

}  // namespace

Body& Body::Null() {
  static Body null{NullTag{}};
  return null;
}

// Claims one slot per listed name, all or nothing. An item listing HAND twice takes the first free
// HAND, whose bit then sends the second search on to the next one. An item that lists no names
// takes no slot and still succeeds.
bool Body::use(const has::Slotable& item, uint8_t bit) {
  if (null() || !item.Found()) return false;
  has::Thing* thing = item.Parent();
  if (thing == nullptr) return false;
  has::ThingWeak who = thing->weak_from_this();
  for (const std::string& name : item.Slots()) {
    auto slot = std::find_if(slots_.begin(), slots_.end(), [&](const Slot& s) {
      return s.ref == name && (s.usage & (has::kMissing | kUses)) == 0;
    });
    if (slot == slots_.end()) {
      // Gives back what earlier turns of the loop claimed. Remove goes by Thing, so slots this
      // Thing filled before the call are freed as well.
      Remove(*thing);
      return false;
    }
    slot->used = who;
    slot->usage |= bit;
  }
  return true;
}

bool Body::Hold(const has::Holdable& item) { return use(item, has::kHolding); }
bool Body::Wear(const has::Wearable& item) { return use(item, has::kWearing); }
bool Body::Wield(const has::Wieldable& item) {
  return use(item, has::kWielding);
}

void Body::Remove(const has::Thing& thing) {
  ConstWeak who = thing.weak_from_this();
  for (Slot& slot : slots_) {
    if (occupiedBy(slot, who)) release(slot);
  }
}

void Body::RemoveAll() {
  for (Slot& slot : slots_) release(slot);
}

std::vector<has::ThingPtr> Body::users(uint8_t bit) const {
  std::vector<has::ThingPtr> out;
  for (const Slot& slot : slots_) {
    if (slot.usage & bit) addDistinct(out, slot.used.lock());
  }
  return out;
}

std::vector<has::ThingPtr> Body::Holding() const {
  return users(has::kHolding);
}
std::vector<has::ThingPtr> Body::Wearing() const {
  return users(has::kWearing);
}
std::vector<has::ThingPtr> Body::Wielding() const {
  return users(has::kWielding);
}

bool Body::Using(const has::Thing& thing) const {
  ConstWeak who = thing.weak_from_this();
  return std::any_of(slots_.begin(), slots_.end(),
                     [&](const Slot& s) { return occupiedBy(s, who); });
}

std::string Body::Usage(const has::Thing& thing) const {
  ConstWeak who = thing.weak_from_this();
  for (const Slot& slot : slots_) {
    if (!occupiedBy(slot, who)) continue;
    switch (slot.usage & kUses) {
      case has::kHolding:
        return "holding";
      case has::kWearing:
        return "wearing";
      case has::kWielding:
        return "wielding";
      default:
        return "";
    }
  }
  return "";
}

// Each occupied slot that matches strikes one entry off the copied list. With both hands full, one
// HAND gives the occupant of the first, and two give both occupants, or a single Thing if it fills
// both.
std::vector<has::ThingPtr> Body::UsedBy(
    const std::vector<std::string>& names) const {
  std::vector<std::string> wanted = names;
  std::vector<has::ThingPtr> out;
  for (const Slot& slot : slots_) {
    // Free slots are passed over before the names are looked at, or an empty first hand would use
    // up the entry meant for the second.
    if ((slot.usage & has::kMissing) || (slot.usage & kUses) == 0) continue;
    auto entry = std::find(wanted.begin(), wanted.end(), slot.ref);
    if (entry == wanted.end()) continue;
    addDistinct(out, slot.used.lock());
    wanted.erase(entry);
  }
  return out;
}

// Asks for a separate slot per name, free or occupied: EYE twice is true of the default body,
// three times is false. An empty list gives false.
bool Body::Has(const std::vector<std::string>& names) const {
  std::vector<std::string> wanted = names;
  if (wanted.empty()) return false;
  for (const Slot& slot : slots_) {
    if (slot.usage & has::kMissing) continue;
    auto entry = std::find(wanted.begin(), wanted.end(), slot.ref);
    if (entry == wanted.end()) continue;
    wanted.erase(entry);
    if (wanted.empty()) return true;
  }
  return false;
}

// Missing slots are counted apart: two HAND slots, one of them missing, give !HAND with 1 and HAND
// with 1. Body order and occupants are not written.
has::Field Body::Marshal() const {
  std::map<std::string, int64_t> counts;
  for (const Slot& slot : slots_) {
    ++counts[(slot.usage & has::kMissing) ? "!" + slot.ref : slot.ref];
  }
  std::map<std::string, std::string> pairs;
  for (const auto& [name, count] : counts) {
    pairs[name] = recordjar::encode::Integer(count);
  }
  return {"body", recordjar::encode::PairList(
                      pairs, recordjar::encode::kPairDelimiter)};
}

has::AttributePtr Body::Unmarshal(std::string_view data) const {
  std::vector<Slot> slots;
  for (const auto& [name, count] : recordjar::decode::PairList(data)) {
    bool missing = name.starts_with('!');
    std::string ref = missing ? name.substr(1) : name;
    if (ref.empty()) continue;
    int64_t n = internal::SlotCount(count);
    // The limit is on the whole body rather than on each name, so many large counts together still
    // stop at MaxSlots().
    for (int64_t i = 0; i < n && slots.size() < internal::MaxSlots(); ++i) {
      slots.push_back(
          Slot{ref, {}, missing ? uint8_t{has::kMissing} : uint8_t{0}});
    }
  }
  return std::make_unique<Body>(std::move(slots));
}

has::AttributePtr Body::Copy() const {
  if (null()) return std::make_unique<Body>(NullTag{});
  return std::make_unique<Body>(slots_);
}

void Body::Free() {
  if (null()) return;
  RemoveAll();
  slots_.clear();
  Attribute::Free();
}

void Body::Dump(text::tree::Node& node) const {
  text::tree::Node& branch =
      node.AppendText(DumpHead(this, "attr::Body")).Branch();
  for (const Slot& slot : slots_) {
    std::string names = "[";
    for (std::string_view n : UsageNames(slot.usage)) {
      if (names.size() > 1) names += ' ';
      names += n;
    }
    names += ']';
    // Keeps the occupant alive while its name is read.
    has::ThingPtr user = slot.used.lock();
    if (user) {
      branch.Append(
          "attr::Body::Slot - ref: {}, inuse: {} {}, usageBits: {:08b} {}",
          text::Quote(slot.ref), fmt::ptr(user.get()),
          text::Quote(FindName(*user).Text("Something")), slot.usage, names);
    } else {
      branch.Append("attr::Body::Slot - ref: {}, usageBits: {:08b} {}",
                    text::Quote(slot.ref), slot.usage, names);
    }
  }
}

// A flag turns true once its list is found or added, so a use shown by several slots adds one
// list, and the walk ends early when all three are there.
void Body::SaveHook() {
  has::Thing* thing = null() ? nullptr : Parent();
  if (thing == nullptr) return;
  bool holding = FindHolding(*thing).Found();
  bool wearing = FindWearing(*thing).Found();
  bool wielding = FindWielding(*thing).Found();
  for (const Slot& slot : slots_) {
    if (holding && wearing && wielding) break;
    if ((slot.usage & has::kHolding) && !holding) {
      thing->Add(NewHolding({}));
      holding = true;
    } else if ((slot.usage & has::kWearing) && !wearing) {
      thing->Add(NewWearing({}));
      wearing = true;
    } else if ((slot.usage & has::kWielding) && !wielding) {
      thing->Add(NewWielding({}));
      wielding = true;
    }
  }
}

std::unique_ptr<Body> NewBody(const std::vector<std::string>& names) {
  std::vector<Body::Slot> slots;
  slots.reserve(names.size());
  for (const std::string& name : names) {
    if (name.starts_with('!')) {
      slots.push_back(Body::Slot{name.substr(1), {}, has::kMissing});
    } else {
      slots.push_back(Body::Slot{name, {}, 0});
    }
  }
  return std::make_unique<Body>(std::move(slots));
}

// Built on the first call from head, two arms, trunk and two legs: 11 + 2 * 11 + 4 + 2 * 5 = 47.
// Both arms use the same names, so an item asking for HAND gets whichever free one comes first.
const std::vector<std::string>& DefaultBodySlots() {
  static const std::vector<std::string> slots = [] {
    std::vector<std::string> s = {"HEAD",      "FACE",      "EAR", "EYE",
                                  "NOSE",      "EYE",       "EAR", "MOUTH",
                                  "UPPER_LIP", "LOWER_LIP", "NECK"};
    const std::vector<std::string> arm = {
        "SHOULDER", "UPPER_ARM", "ELBOW",  "LOWER_ARM", "WRIST", "HAND",
        "FINGER",   "FINGER",    "FINGER", "FINGER",    "THUMB"};
    const std::vector<std::string> leg = {"UPPER_LEG", "KNEE", "LOWER_LEG",
                                          "ANKLE", "FOOT"};
    s.insert(s.end(), arm.begin(), arm.end());
    s.insert(s.end(), arm.begin(), arm.end());
    s.insert(s.end(), {"BACK", "CHEST", "WAIST", "PELVIS"});
    s.insert(s.end(), leg.begin(), leg.end());
    s.insert(s.end(), leg.begin(), leg.end());
    return s;
  }();
  return slots;
}

std::unique_ptr<Body> NewDefaultBody() { return NewBody(DefaultBodySlots()); }

has::Body& FindBody(const has::Thing& thing) {
  return FindKind<Body, has::Body>(thing);
}

std::vector<std::string_view> UsageNames(uint8_t usage) {
  std::vector<std::string_view> names;
  if (usage & has::kMissing) names.push_back("missing");
  if (usage & has::kWearing) names.push_back("wearing");
  if (usage & has::kWielding) names.push_back("wielding");
  if (usage & has::kHolding) names.push_back("holding");
  return names;
}

}  // namespace tarnway::attr
