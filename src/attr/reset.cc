#include "attr/reset.h"

#include <fmt/format.h>

#include "attr/inventory.h"
#include "attr/locate.h"
#include "recordjar/decode/decode.h"
#include "recordjar/encode/encode.h"
#include "text/strings.h"

namespace tarnway::attr {
namespace {

// Adds `copy` to `into` (disabled) with `into` as its origin, marked as a
// spawned copy.
void placeCopy(has::Inventory& into, const has::ThingPtr& copy) {
  into.Add(copy);
  FindLocate(*copy).SetOrigin(into.Ptr());
  FindReset(*copy).Spawned();
}

void spawnContents(const has::Thing& from, const has::Thing& to);

// Moves `inside` from `source` to `target`, keeping its state, and answers
// null; or, for a spawnable Thing, answers its copy placed in `target`
// (disabled) with the contents spawned into it.
has::ThingPtr spawnOrMove(has::Inventory& source, has::Inventory& target,
                          const has::ThingPtr& inside) {
  if (!FindReset(*inside).Spawnable()) {
    source.Move(*inside, target);
    return nullptr;
  }
  has::ThingPtr copy = inside->Copy();
  placeCopy(target, copy);
  spawnContents(*inside, *copy);
  return copy;
}

// Copies the spawnable Things inside `from` into `to`'s inventory and moves
// the others there, each keeping its state.
void spawnContents(const has::Thing& from, const has::Thing& to) {
  has::Inventory& source = FindInventory(from);
  has::Inventory& target = FindInventory(to);
  if (!source.Found() || !target.Found()) return;
  for (const has::ThingPtr& inside : source.Everything()) {
    if (has::ThingPtr copy = spawnOrMove(source, target, inside)) {
      target.Enable(*copy);
    }
  }
  for (const has::ThingPtr& inside : source.Disabled()) {
    // The copy's DUE_IN is the time left of the original's reset, so both
    // come back at the same moment.
    if (has::ThingPtr copy = spawnOrMove(source, target, inside)) {
      FindReset(*copy).Resume();
    }
  }
}

}  // namespace

Reset& Reset::Null() {
  static Reset null{NullTag{}};
  return null;
}

void Reset::schedule(std::chrono::nanoseconds delay,
                     std::chrono::nanoseconds jit) {
  if (null()) return;
  has::Thing* thing = Parent();
  if (thing == nullptr) return;
  has::InventoryPtr origin = FindLocate(*thing).Origin();
  has::ThingPtr owner = origin ? origin->ParentPtr() : nullptr;
  if (!owner) {
    timer_.Abort();
    return;
  }
  timer_.Start(owner, "$RESET " + thing->UID(), delay, jit);
}

void Reset::Schedule() { schedule(timer_.After(), timer_.Jitter()); }

has::ThingPtr Reset::Spawn() {
  if (null() || !spawn_) return nullptr;
  has::ThingPtr source = ParentPtr();
  if (!source) return nullptr;
  has::Locate& locate = FindLocate(*source);
  has::InventoryPtr where = locate.Where();
  if (!where) return nullptr;

  has::ThingPtr copy = source->Copy();
  if (has::InventoryPtr origin = locate.Origin()) origin->Disable(*source);
  Schedule();

  // The copy never resets and has no home to go back to.
  has::Reset& own = FindReset(*copy);
  if (own.Found()) {
    if (has::AttributePtr removed = copy->Remove(&own)) removed->Free();
  }

  spawnContents(*source, *copy);
  where->Add(copy);
  FindLocate(*copy).SetOrigin(nullptr);
  where->Enable(*copy);
  return copy;
}

has::Field Reset::Marshal() const {
  return marshalTimer("reset", {{"spawn", recordjar::encode::Boolean(spawn_)},
                                {"wait", recordjar::encode::Boolean(wait_)}});
}

has::AttributePtr Reset::Unmarshal(std::string_view data) const {
  bool spawn = false, wait = false;
  Timer timer = UnmarshalTimer(
      data, "Reset", [&](std::string_view key, std::string_view value) {
        if (key == "SPAWN") {
          spawn = recordjar::decode::Boolean(value);
        } else if (key == "WAIT") {
          wait = recordjar::decode::Boolean(value);
        } else {
          return false;
        }
        return true;
      });
  return std::make_unique<Reset>(std::move(timer), spawn, wait);
}

has::AttributePtr Reset::Copy() const {
  if (null()) return std::make_unique<Reset>(NullTag{});
  return std::make_unique<Reset>(timer_.CopySettings(), spawn_, wait_);
}

void Reset::Dump(text::tree::Node& node) const {
  dumpTimer(node, "attr::Reset",
            fmt::format(", spawn: {}, spawned: {}, wait: {}",
                        text::BoolString(spawn_), text::BoolString(spawned_),
                        text::BoolString(wait_)));
}

std::unique_ptr<Reset> NewReset(std::chrono::nanoseconds after,
                                std::chrono::nanoseconds jitter, bool spawn,
                                bool wait) {
  return std::make_unique<Reset>(Timer::With(after, jitter), spawn, wait);
}

has::Reset& FindReset(const has::Thing& thing) {
  return FindKind<Reset, has::Reset>(thing);
}

}  // namespace tarnway::attr
