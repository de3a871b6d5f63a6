/*
 * Keeps three records of each held Thing in step: the chain its node sits in, the address index
 * once there is one, and the Thing's own Locate. A Thing enters through Add, disabled; Enable
 * splices it to the chain its attributes call for, and Disable brings it back, after which Remove
 * can hand it out. Move goes straight to the like chain of another inventory. Code that places a
 * node must call placed, and code that takes one out unplaced, since findSlot relies on them.
 * Carried and Outermost climb outwards through the Locate handles.
 */
#include "attr/inventory.h"

#include <fmt/format.h>

#include "attr/alias.h"
#include "attr/dump_line.h"
#include "attr/locate.h"
#include "attr/name.h"
#include "attr/narrative.h"
#include "attr/player.h"
#include "config/config.h"
#include "recordjar/encode/encode.h"
#include "text/tree/tree.h"

namespace tarnway::attr {
namespace {

// Containment chains are short; a longer one is a cycle made by bad data,
// and walking it must end.
constexpr int kMaxDepth = 10000;

}  // namespace

Inventory& Inventory::Null() {
  static Inventory* null = new Inventory(NullTag{});  // Never destroyed.
  return *null;
}

std::unique_ptr<Inventory> NewInventory() {
  return std::make_unique<Inventory>();
}

std::unique_ptr<Inventory> NewInventory(
    const std::vector<has::ThingPtr>& things) {
  auto inv = std::make_unique<Inventory>();
  for (const has::ThingPtr& t : things) {
    if (!t) continue;
    // Enable takes only from disabled_, so Add must come first. The inventory has no parent yet,
    // so the handles its Things get here are expired until SetParent points them here again.
    inv->Add(t);
    inv->Enable(*t);
  }
  return inv;
}

has::Inventory& FindInventory(const has::Thing& thing) {
  return FindKind<Inventory, has::Inventory>(thing);
}

has::ThingList Inventory::copyOf(const ThingChain& chain) {
  has::ThingList out;
  copyInto(chain, out);
  return out;
}

void Inventory::copyInto(const ThingChain& chain, has::ThingList& out) {
  out.clear();
  out.reserve(chain.size());
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) out.push_back(*it);
}

size_t Inventory::held() const {
  return players_.size() + contents_.size() + narratives_.size() +
         disabled_.size();
}

bool Inventory::findSlot(const has::Thing& thing, Slot& slot) {
  // Once made, the index alone answers, so a node moved without a call to placed would be reported
  // in its old chain.
  if (index_) {
    auto it = index_->find(&thing);
    if (it == index_->end()) return false;
    slot = it->second;
    return true;
  }
  for (ThingChain* chain : {&players_, &contents_, &narratives_, &disabled_}) {
    for (auto node = chain->begin(); node != chain->end(); ++node) {
      if (node->get() == &thing) {
        slot = Slot{chain, node};
        return true;
      }
    }
  }
  return false;
}

// Call it after the node is in its chain: the call that finds 17 Things held builds the index from
// the chains themselves and does not use slot. The index is kept when the count falls again.
void Inventory::placed(const has::Thing& thing, const Slot& slot) {
  if (index_) {
    index_->insert_or_assign(&thing, slot);
    return;
  }
  if (held() <= kIndexFrom) return;
  index_ = std::make_unique<std::unordered_map<const has::Thing*, Slot>>();
  index_->reserve(held());
  for (ThingChain* chain : {&players_, &contents_, &narratives_, &disabled_}) {
    for (auto node = chain->begin(); node != chain->end(); ++node) {
      index_->emplace(node->get(), Slot{chain, node});
    }
  }
}

void Inventory::unplaced(const has::Thing& thing) {
  if (index_) index_->erase(&thing);
}

bool Inventory::moveNode(ThingChain& from, ThingChain& to,
                         const has::Thing& thing) {
  Slot slot;
  // A Thing in a chain other than from is left where it is, so a repeated Enable or Disable
  // changes nothing.
  if (!findSlot(thing, slot) || slot.chain != &from) return false;
  to.splice(to.begin(), from, slot.node);
  placed(thing, Slot{&to, slot.node});
  return true;
}

Inventory::ThingChain& Inventory::listFor(const has::Thing& thing) {
  // Player is asked first, so a Thing with both attributes counts as a player. Disable asks in the
  // same order, and so looks in the chain that Enable chose.
  if (FindPlayer(thing).Found()) return players_;
  if (FindNarrative(thing).Found()) return narratives_;
  return contents_;
}

has::InventoryPtr Inventory::Ptr() {
  // The handle shares ownership of the parent Thing but points at this inventory: holding it keeps
  // the Thing alive, and a weak one expires with the Thing.
  if (has::ThingPtr parent = ParentPtr()) {
    return has::InventoryPtr(parent, this);
  }
  // Points here, owns nothing; weak handles made from it are expired.
  return has::InventoryPtr(has::InventoryPtr(), this);
}

void Inventory::repointAll() {
  has::InventoryPtr self = Ptr();
  for (ThingChain* chain : {&players_, &contents_, &narratives_, &disabled_}) {
    for (const has::ThingPtr& t : *chain) FindLocate(*t).SetWhere(self);
  }
}

void Inventory::SetParent(has::Thing* parent) {
  if (null()) return;
  Attribute::SetParent(parent);
  // Locate handles own this inventory's Thing; when the inventory changes
  // hands (or is made before its Thing) they must follow.
  repointAll();
}

void Inventory::Add(has::ThingPtr thing) {
  // A Thing inside itself would own itself and could never be reached.
  if (null() || !thing || thing.get() == Parent()) return;
  // Held once: a second node would hold a Thing the index no longer finds.
  if (Slot slot; findSlot(*thing, slot)) return;
  // A new arrival is out of reach of Search and Contents until Enable. Only this inventory's lists
  // were checked, so a Thing held elsewhere has to be taken out there first, or brought over with
  // Move.
  disabled_.push_front(thing);
  placed(*thing, Slot{&disabled_, disabled_.begin()});
  has::Locate& locate = FindLocate(*thing);
  if (locate.Found()) {
    locate.SetWhere(Ptr());
  } else {
    thing->Add(NewLocate(Ptr(), nullptr));
  }
}

void Inventory::Enable(const has::Thing& thing) {
  if (null()) return;
  moveNode(disabled_, listFor(thing), thing);
}

void Inventory::Disable(const has::Thing& thing) {
  if (null()) return;
  if (!players_.empty() && FindPlayer(thing).Found()) {
    moveNode(players_, disabled_, thing);
  } else if (!narratives_.empty() && FindNarrative(thing).Found()) {
    moveNode(narratives_, disabled_, thing);
  } else {
    moveNode(contents_, disabled_, thing);
  }
}

has::ThingPtr Inventory::Remove(const has::Thing& thing) {
  if (null()) return nullptr;
  FindLocate(thing).SetWhere(nullptr);
  Slot slot;
  if (!findSlot(thing, slot) || slot.chain != &disabled_) return nullptr;
  // The reference is moved out before the node is erased, so the Thing lives on in out while
  // unplaced still needs its address.
  has::ThingPtr out = std::move(*slot.node);
  unplaced(thing);
  disabled_.erase(slot.node);
  return out;
}

void Inventory::Move(const has::Thing& thing, has::Inventory& to) {
  if (null() || &to == this) return;
  auto* dst = dynamic_cast<Inventory*>(&to);
  if (dst == nullptr || dst->null()) return;
  Slot slot;
  if (Slot there; !findSlot(thing, slot) || dst->findSlot(thing, there)) {
    return;
  }
  // The same kind of chain on the other side.
  ThingChain* chain = &dst->disabled_;
  // With none of these three matching, the Thing is disabled here and arrives disabled there.
  if (slot.chain == &players_) chain = &dst->players_;
  if (slot.chain == &contents_) chain = &dst->contents_;
  if (slot.chain == &narratives_) chain = &dst->narratives_;
  // Each inventory has its own index, so the entry is dropped here and made there after the
  // splice. The node is relinked, not copied, which is why slot.node can be used again for the new
  // entry.
  unplaced(thing);
  chain->splice(chain->begin(), *slot.chain, slot.node);
  dst->placed(thing, Slot{chain, slot.node});
  FindLocate(thing).SetWhere(dst->Ptr());
}

has::ThingPtr Inventory::searchAlias(const ThingChain& chain,
                                     std::string_view alias) {
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (FindAlias(**it).HasAlias(alias)) return *it;
  }
  return nullptr;
}

has::ThingPtr Inventory::Search(std::string_view alias) const {
  // A player is found before an object, and an object before a narrative, whatever their order of
  // arrival; within one list the oldest match wins. Disabled Things are left out.
  for (const ThingChain* chain : {&players_, &contents_, &narratives_}) {
    if (has::ThingPtr t = searchAlias(*chain, alias)) return t;
  }
  return nullptr;
}

has::ThingPtr Inventory::SearchDisabled(std::string_view alias) const {
  return searchAlias(disabled_, alias);
}

has::ThingPtr Inventory::SearchByRef(std::string_view ref) const {
  for (const ThingChain* chain : {&players_, &contents_, &narratives_}) {
    for (auto it = chain->rbegin(); it != chain->rend(); ++it) {
      if ((*it)->Ref() == ref) return *it;
    }
  }
  return nullptr;
}

has::ThingList Inventory::Everything() const {
  has::ThingList out;
  out.reserve(players_.size() + contents_.size() + narratives_.size());
  for (const ThingChain* chain : {&players_, &contents_, &narratives_}) {
    for (auto it = chain->rbegin(); it != chain->rend(); ++it) {
      out.push_back(*it);
    }
  }
  return out;
}

std::string Inventory::List() const {
  if (null()) return "";
  // Narratives are not counted: a place with nothing but narratives still reads "It is empty.",
  // unless its own Thing is a narrative, which gets no text at all.
  const size_t n = players_.size() + contents_.size();
  if (n == 0) {
    has::Thing* parent = Parent();
    if (parent != nullptr && FindNarrative(*parent).Found()) return "";
    return "It is empty.";
  }
  auto name = [](const has::ThingPtr& t) {
    return FindName(*t).Text("Something");
  };
  if (n == 1) {
    const has::ThingPtr& only =
        players_.empty() ? contents_.front() : players_.front();
    return "It contains " + name(only) + ".";
  }
  std::string out = "It contains:";
  for (const ThingChain* chain : {&players_, &contents_}) {
    for (auto it = chain->rbegin(); it != chain->rend(); ++it) {
      out += "\n  ";
      out += name(*it);
    }
  }
  return out;
}

bool Inventory::Crowded() const {
  return static_cast<int64_t>(players_.size()) > config::Inventory.CrowdSize;
}

bool Inventory::Carried() const {
  if (null()) return false;
  const has::Inventory* inv = this;
  has::InventoryPtr hold;  // Keeps the Thing of `inv` alive while we look.
  for (int depth = 0; depth < kMaxDepth; ++depth) {
    // The first round looks at the Thing that owns this inventory, so what a player holds directly
    // is carried; each further round goes one container up.
    has::Thing* parent = inv->Parent();
    if (parent == nullptr) return false;
    if (FindPlayer(*parent).Found()) return true;
    has::InventoryPtr where = FindLocate(*parent).Where();
    if (!where) return false;
    hold = std::move(where);
    inv = hold.get();
  }
  return false;
}

has::InventoryPtr Inventory::Outermost() {
  // From a box in a bag in a room the climb goes box, bag, room and returns the room's inventory,
  // as the room has no where. In each round current keeps the Thing behind parent alive.
  has::InventoryPtr current = Ptr();
  for (int depth = 0; depth < kMaxDepth; ++depth) {
    has::Thing* parent = current->Parent();
    if (parent == nullptr) return current;
    has::InventoryPtr where = FindLocate(*parent).Where();
    if (!where || !where->Found()) return current;
    current = std::move(where);
  }
  return current;
}

void Inventory::Free() {
  if (null()) return;
  // Taken out first, so that nothing freed below can see a half-freed list.
  for (ThingChain* chain : {&contents_, &narratives_, &disabled_}) {
    ThingChain held;
    held.swap(*chain);
    // The index entries go before the first Free, so no lookup made during it gets a slot into
    // held. Players stay in players_, untouched.
    for (const has::ThingPtr& t : held) unplaced(*t);
    for (const has::ThingPtr& t : held) t->Free();
  }
  Attribute::Free();
}

has::AttributePtr Inventory::Copy() const {
  if (null()) return nullptr;
  auto inv = std::make_unique<Inventory>();
  // Walking from the front while Add and Enable put each copy at the front turns the order round:
  // contents read as A, B, C are copied as C, B, A. Copies of disabled Things get no Enable below
  // and stay disabled.
  for (const ThingChain* chain : {&contents_, &narratives_}) {
    for (const has::ThingPtr& t : *chain) {
      if (has::ThingPtr copy = t->DeepCopy()) {
        inv->Add(copy);
        inv->Enable(*copy);
      }
    }
  }
  for (const has::ThingPtr& t : disabled_) {
    if (has::ThingPtr copy = t->DeepCopy()) inv->Add(copy);
  }
  return inv;
}

has::AttributePtr Inventory::CopyShallow() const {
  if (null()) return nullptr;
  return std::make_unique<Inventory>();
}

has::Field Inventory::Marshal() const {
  if (null()) return {};
  std::vector<std::string> refs;
  refs.reserve(contents_.size() + narratives_.size() + disabled_.size());
  // Things without a UID are skipped, and players are not written. Contents #UID-1 and a disabled
  // #UID-2 give the refs #UID-1 and !#UID-2.
  for (const ThingChain* chain : {&contents_, &narratives_}) {
    for (const has::ThingPtr& t : *chain) {
      if (!t->UID().empty()) refs.push_back(t->UID());
    }
  }
  for (const has::ThingPtr& t : disabled_) {
    if (!t->UID().empty()) refs.push_back("!" + t->UID());
  }
  return {"inventory", recordjar::encode::KeywordList(refs)};
}

has::AttributePtr Inventory::Unmarshal(std::string_view) const {
  // The loaders read the list of references themselves.
  return std::make_unique<Inventory>();
}

void Inventory::Dump(text::tree::Node& node) const {
  const size_t items = players_.size() + contents_.size() + narratives_.size() +
                       disabled_.size();
  text::tree::Node& line =
      node.Append("{} - lock ID: {}, items: {}",
                  DumpHead(this, "attr::Inventory"), LockID(), items);
  text::tree::Node& branch = line.Branch();
  const std::pair<const char*, const ThingChain*> chains[] = {
      {"players", &players_},
      {"contents", &contents_},
      {"narratives", &narratives_},
      {"disabled", &disabled_}};
  for (const auto& [label, chain] : chains) {
    text::tree::Node& list_line =
        branch.Append("{} - ({}) len: {}", DumpHead(chain, "attr::list"), label,
                      chain->size());
    // An empty chain gets its line but no branch. Things print from the front, so newest first.
    if (chain->empty()) continue;
    text::tree::Node& things = list_line.Branch();
    for (const has::ThingPtr& t : *chain) t->Dump(things);
  }
}

}  // namespace tarnway::attr
