/*
 * Keeps a process-wide list of live Starts and picks one at random to give the Inventory where a
 * player enters. Constructing a Start adds it to the list, and Free or the destructor takes it
 * out, each under the registry's mutex. Pick holds that mutex only while it turns the chosen Start
 * into an owning handle of its Thing, then looks up the Inventory without it.
 */
#include "attr/start.h"

#include <algorithm>
#include <vector>

#include "attr/dump_line.h"
#include "attr/inventory.h"
#include "config/random.h"
#include "sync/mutex.h"
#include "text/tree/tree.h"

namespace tarnway::attr {
namespace {

struct Registry {
  sync::Mutex mu;
  std::vector<const Start*> starts GUARDED_BY(mu);  // creation order
};

Registry& registry() {
  static Registry* r = new Registry;  // Never destroyed: Starts outlive exit.
  return *r;
}

void unregister(const Start* start) {
  Registry& r = registry();
  sync::MutexLock lock(r.mu);
  auto it = std::find(r.starts.begin(), r.starts.end(), start);
  // Not finding the Start is normal: Free has already removed it by the time the destructor calls
  // this again.
  if (it != r.starts.end()) r.starts.erase(it);
}

}  // namespace

Start::Start() {
  Registry& r = registry();
  sync::MutexLock lock(r.mu);
  r.starts.push_back(this);
}

Start::~Start() {
  if (!null()) unregister(this);
}

Start& Start::Null() {
  static Start* null = new Start(NullTag{});  // Never destroyed.
  return *null;
}

std::unique_ptr<Start> NewStart() { return std::make_unique<Start>(); }

has::Start& FindStart(const has::Thing& thing) {
  return FindKind<Start, has::Start>(thing);
}

size_t StartCount() {
  Registry& r = registry();
  sync::MutexLock lock(r.mu);
  return r.starts.size();
}

has::InventoryPtr Start::Pick() const {
  has::ThingPtr place;
  {
    Registry& r = registry();
    sync::MutexLock lock(r.mu);
    if (r.starts.empty()) return nullptr;
    // The result indexes the vector directly, so it must lie between 0 and size - 1; the empty
    // case has already returned.
    const int64_t i = config::RandomInt(static_cast<int64_t>(r.starts.size()));
    // An owning handle taken under the mutex: the Start cannot go meanwhile,
    // and a Thing already on its way out gives none.
    place = r.starts[static_cast<size_t>(i)]->ParentPtr();
  }
  // No second Start is tried when the chosen one has no living Thing.
  if (!place) return nullptr;
  has::Inventory& inv = FindInventory(*place);
  return inv.Found() ? inv.Ptr() : nullptr;
}

void Start::Free() {
  if (null()) return;
  unregister(this);
  Attribute::Free();
}

has::AttributePtr Start::Copy() const {
  if (null()) return nullptr;
  return NewStart();
}

has::AttributePtr Start::Unmarshal(std::string_view) const {
  return NewStart();
}

void Start::Dump(text::tree::Node& node) const {
  node.AppendText(DumpHead(this, "attr::Start"));
}

}  // namespace tarnway::attr
