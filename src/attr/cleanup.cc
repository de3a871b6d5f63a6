/*
 * Times the clearing away of an item, and lets a container's pending clean-up stand for its
 * contents. Schedule first asks Active, which looks at the item's own timer and then up through
 * its holders. The private schedule() calls off the timers of the item and its contents before it
 * starts a new one.
 */
#include "attr/cleanup.h"

#include "attr/inventory.h"
#include "attr/locate.h"

namespace tarnway::attr {

Cleanup& Cleanup::Null() {
  static Cleanup null{NullTag{}};
  return null;
}

void Cleanup::schedule(std::chrono::nanoseconds delay,
                       std::chrono::nanoseconds jit) {
  if (null()) return;
  // Comes before the place is looked up, so a Thing that is nowhere loses its old timer and gets
  // no new one.
  Abort();
  has::Thing* thing = Parent();
  if (thing == nullptr) return;
  has::InventoryPtr where = FindLocate(*thing).Where();
  has::ThingPtr owner = where ? where->ParentPtr() : nullptr;
  if (!owner) return;
  timer_.Start(owner, "$CLEANUP " + thing->UID(), delay, jit);
}

void Cleanup::Schedule() {
  if (!Active()) schedule(timer_.After(), timer_.Jitter());
}

bool Cleanup::Active() const {
  if (null()) return false;
  if (timer_.Pending()) return true;
  has::Thing* thing = Parent();
  if (thing == nullptr) return false;
  // Up the chain of containers; each level asks the next.
  has::InventoryPtr where = FindLocate(*thing).Where();
  has::Thing* holder = where ? where->Parent() : nullptr;
  // A holder without a Cleanup gives the null one, whose false ends the climb.
  return holder != nullptr && FindCleanup(*holder).Active();
}

void Cleanup::Abort() {
  if (null()) return;
  if (has::Thing* thing = Parent()) {
    has::Inventory& inventory = FindInventory(*thing);
    // Each item calls off its own contents in turn. Disabled ones are listed separately, hence the
    // second loop.
    for (const has::ThingPtr& inside : inventory.Everything()) {
      FindCleanup(*inside).Abort();
    }
    for (const has::ThingPtr& inside : inventory.Disabled()) {
      FindCleanup(*inside).Abort();
    }
  }
  timer_.Abort();
}

has::Field Cleanup::Marshal() const { return marshalTimer("cleanup"); }

has::AttributePtr Cleanup::Unmarshal(std::string_view data) const {
  return std::make_unique<Cleanup>(UnmarshalTimer(data, "Cleanup"));
}

has::AttributePtr Cleanup::Copy() const {
  if (null()) return std::make_unique<Cleanup>(NullTag{});
  return std::make_unique<Cleanup>(timer_.CopySettings());
}

void Cleanup::Dump(text::tree::Node& node) const {
  dumpTimer(node, "attr::Cleanup");
}

std::unique_ptr<Cleanup> NewCleanup(std::chrono::nanoseconds after,
                                    std::chrono::nanoseconds jitter) {
  return std::make_unique<Cleanup>(Timer::With(after, jitter));
}

has::Cleanup& FindCleanup(const has::Thing& thing) {
  return FindKind<Cleanup, has::Cleanup>(thing);
}

}  // namespace tarnway::attr
