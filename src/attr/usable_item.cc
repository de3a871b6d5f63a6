/*
 * Turns slot fields into flat lists of names and back, and answers what using an item implies. A
 * field is expanded by ParseSlots into one entry per slot, kept by a UsableItem, and folded into
 * counts again by MarshalSlots. JunkVeto asks the actor's body, not the item, whether the item is
 * in use. FindHoldable supplies a default for things that declare nothing.
 */
#include "attr/usable_item.h"

#include <algorithm>
#include <charconv>
#include <map>

#include "attr/body.h"
#include "attr/dump_line.h"
#include "attr/name.h"
#include "attr/vetoes.h"
#include "recordjar/decode/decode.h"
#include "recordjar/encode/encode.h"
#include "text/strings.h"
#include "text/tree/tree.h"

namespace tarnway::attr::internal {
namespace {

// Far more slots than any body has; keeps a bad count from eating memory.
constexpr int64_t kMaxCount = 1024;
constexpr size_t kMaxSlots = 4096;

}  // namespace

size_t MaxSlots() { return kMaxSlots; }

// The whole text must be a number: "3x", a lone "+" and a value too large for int64_t each give 1.
// The plus is stripped because from_chars rejects it, so "+3" gives 3. "5000" gives 1024, and "-2"
// comes back as -2, which callers must expect.
int64_t SlotCount(std::string_view text) {
  if (text.empty()) return 1;
  if (text.front() == '+') text.remove_prefix(1);
  int64_t n = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (ec != std::errc() || end != text.data() + text.size()) return 1;
  return std::min(n, kMaxCount);
}

std::vector<std::string> ParseSlots(std::string_view data) {
  std::vector<std::string> slots;
  for (const auto& [name, n] : recordjar::decode::PairList(data)) {
    // The size test caps the field as a whole: four names at 1024 each fill the 4096 slots, and
    // names after them add nothing.
    for (int64_t i = SlotCount(n); i > 0 && slots.size() < kMaxSlots; --i) {
      slots.push_back(name);
    }
  }
  return slots;
}

// HAND, HAND, HEAD becomes HAND 2 and HEAD 1. The map sorts the names, so the order of the slots
// is not kept.
std::string MarshalSlots(const std::vector<std::string>& slots) {
  std::map<std::string, int64_t> counts;
  for (const std::string& s : slots) ++counts[s];
  std::map<std::string, std::string> pairs;
  for (const auto& [name, n] : counts) {
    pairs[name] = recordjar::encode::Integer(n);
  }
  return recordjar::encode::PairList(pairs, recordjar::encode::kPairDelimiter);
}

has::VetoPtr JunkVeto(const has::Thing* item, const has::Thing& actor,
                      std::span<const std::string_view> commands) {
  if (item == nullptr) return nullptr;
  // The match is exact and upper case, and it comes before the body lookup so that other commands
  // skip that work.
  if (std::find(commands.begin(), commands.end(), "JUNK") == commands.end())
    return nullptr;
  std::string usage = FindBody(actor).Usage(*item);
  if (usage.empty()) return nullptr;
  return NewVeto("JUNK", "You cannot junk " +
                             FindName(*item).TheName("something") + " while " +
                             usage + " it.");
}

void DumpSlots(text::tree::Node& node, const void* self, std::string_view type,
               const std::vector<std::string>& slots) {
  std::string names;
  for (const std::string& s : slots) {
    if (!names.empty()) names += ", ";
    names += text::Quote(s);
  }
  node.Append("{} - slots: {} [{}]", DumpHead(self, type), slots.size(), names);
}

}  // namespace tarnway::attr::internal

namespace tarnway::attr {

template <const internal::Use& kUse>
UsableItem<kUse>& UsableItem<kUse>::Null() {
  static UsableItem null{NullTag{}};
  return null;
}

template <const internal::Use& kUse>
has::AttributePtr UsableItem<kUse>::Unmarshal(std::string_view data) const {
  return std::make_unique<UsableItem>(internal::ParseSlots(data));
}

template <const internal::Use& kUse>
has::AttributePtr UsableItem<kUse>::Copy() const {
  // A null attribute copies to a null one; built from its empty slot list instead, the copy would
  // count as a real attribute.
  if (!this->Found()) return std::make_unique<UsableItem>(NullTag{});
  return std::make_unique<UsableItem>(Slots());
}

// The member bodies above are visible in this file alone, so each use needs its instantiation here
// to match the extern declaration in the header.
template class UsableItem<internal::kHold>;
template class UsableItem<internal::kWear>;
template class UsableItem<internal::kWield>;

// made_ is declared before found_ and so is initialised first; by then the parameter is empty,
// which is why the pointer comes from made_.
HoldableRef::HoldableRef(std::unique_ptr<Holdable> made)
    : made_(std::move(made)), found_(made_.get()) {}

HoldableRef FindHoldable(const has::Thing& thing) {
  has::Holdable& own = FindKind<Holdable, has::Holdable>(thing);
  // With a Body and no Holdable, own is the null attribute, and returning it is what refuses the
  // hold.
  if (own.Found() || FindBody(thing).Found()) return HoldableRef(own);
  auto made = NewHoldable({"HAND"});
  // The parent is the plain Thing (const only because finding reads it);
  // the default is never added to it.
  made->SetParent(const_cast<has::Thing*>(&thing));
  return HoldableRef(std::move(made));
}

}  // namespace tarnway::attr
