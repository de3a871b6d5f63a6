// Inventory: four lists of the Things a Thing holds (players, contents,
// narratives, disabled), each a std::list with the newest arrival at the
// front, read from the back so every reader yields the oldest first; nodes
// move between lists by splicing. Where a Thing's node is, is found by a
// walk of the lists while few are held (most places and containers), and
// through an index made once more are held, so a move in a crowded place
// costs the same however many Things are there. It
// owns the Things it holds and points their Locate here. No locks of its own
// except BRL: callers hold the lock of the outermost inventory, or run while
// nothing else can reach the Things.
//
//   auto box = attr::NewThingWith(attr::NewName("a box"),
//                                 attr::NewInventory(ball));
//   attr::FindInventory(*box).List();  // "It contains a ball."
#ifndef TARNWAY_ATTR_INVENTORY_H_
#define TARNWAY_ATTR_INVENTORY_H_

#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "attr/attribute.h"
#include "attr/internal/brl.h"
#include "has/inventory.h"

namespace tarnway::attr {

class Inventory final : public Attribute<has::Inventory> {
 public:
  Inventory() = default;
  explicit Inventory(NullTag)
      : Attribute(NullTag{}), brl_(internal::BRL::NoID{}) {}
  static Inventory& Null();

  void Add(has::ThingPtr thing) override;
  void Enable(const has::Thing& thing) override;
  void Disable(const has::Thing& thing) override;
  has::ThingPtr Remove(const has::Thing& thing) override;
  void Move(const has::Thing& thing, has::Inventory& to) override;

  has::ThingPtr Search(std::string_view alias) const override;
  has::ThingPtr SearchDisabled(std::string_view alias) const override;
  has::ThingPtr SearchByRef(std::string_view ref) const override;

  has::ThingList Players() const override { return copyOf(players_); }
  has::ThingList Contents() const override { return copyOf(contents_); }
  has::ThingList Narratives() const override { return copyOf(narratives_); }
  has::ThingList Disabled() const override { return copyOf(disabled_); }
  void PlayersInto(has::ThingList& out) const override {
    copyInto(players_, out);
  }
  void ContentsInto(has::ThingList& out) const override {
    copyInto(contents_, out);
  }
  has::ThingList Everything() const override;

  std::string List() const override;
  bool Crowded() const override;
  bool Occupied() const override { return !players_.empty(); }
  bool Empty() const override { return players_.empty() && contents_.empty(); }
  bool Carried() const override;
  has::InventoryPtr Outermost() override;
  has::InventoryPtr Ptr() override;

  void Lock() override { brl_.Lock(); }
  void Unlock() override { brl_.Unlock(); }
  uint64_t LockID() const override { return brl_.LockID(); }

  // Re-points the Locate of every Thing held at the new parent's handle.
  void SetParent(has::Thing* parent) override;
  // Frees every Thing held except players, then the attribute.
  void Free() override;
  // A new inventory holding deep copies of the contents, narratives and
  // disabled Things (not players), in reverse order.
  has::AttributePtr Copy() const override;
  // A new, empty inventory.
  has::AttributePtr CopyShallow() const override;
  has::Field Marshal() const override;
  has::AttributePtr Unmarshal(std::string_view data) const override;
  void Dump(text::tree::Node& node) const override;

 private:
  using ThingChain = std::list<has::ThingPtr>;
  // Where a held Thing's node is: its chain and its place in it. List
  // iterators stay valid through splices, so only the chain changes.
  struct Slot {
    ThingChain* chain;
    ThingChain::iterator node;
  };

  static has::ThingList copyOf(const ThingChain& chain);
  // copyOf into out, replacing what it held.
  static void copyInto(const ThingChain& chain, has::ThingList& out);
  // Splices the Thing's node from `from` to the front of `to`; false when
  // it is not in `from`.
  bool moveNode(ThingChain& from, ThingChain& to, const has::Thing& thing);
  static has::ThingPtr searchAlias(const ThingChain& chain,
                                   std::string_view alias);
  ThingChain& listFor(const has::Thing& thing);
  void repointAll();
  // Where the Thing's node is; false when it is not held.
  bool findSlot(const has::Thing& thing, Slot& slot);
  // Keeps the index, when there is one, in step with a node placed in a
  // chain, or taken out; makes the index once enough are held.
  void placed(const has::Thing& thing, const Slot& slot);
  void unplaced(const has::Thing& thing);
  size_t held() const;

  ThingChain players_;
  ThingChain contents_;
  ThingChain narratives_;
  ThingChain disabled_;
  // Every Thing held, by address, to its node in one of the chains above;
  // made only once more than kIndexFrom are held.
  static constexpr size_t kIndexFrom = 16;
  std::unique_ptr<std::unordered_map<const has::Thing*, Slot>> index_;
  internal::BRL brl_;
};

// A new inventory holding the Things, each put in and enabled.
std::unique_ptr<Inventory> NewInventory();
std::unique_ptr<Inventory> NewInventory(
    const std::vector<has::ThingPtr>& things);
template <typename... Things>
std::unique_ptr<Inventory> NewInventory(const has::ThingPtr& first,
                                        const Things&... rest) {
  return NewInventory(std::vector<has::ThingPtr>{first, rest...});
}

// The Thing's Inventory, or the null Inventory. Never fails; takes the
// Thing's read lock; does not allocate.
has::Inventory& FindInventory(const has::Thing& thing);

}  // namespace tarnway::attr

#endif  // TARNWAY_ATTR_INVENTORY_H_
