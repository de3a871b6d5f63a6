#include "attr/cleanup.h"

#include <map>

#include "attr/dump_line.h"
#include "attr/inventory.h"
#include "attr/locate.h"
#include "log/log.h"
#include "recordjar/decode/decode.h"
#include "recordjar/encode/encode.h"
#include "text/strings.h"
#include "text/tree/tree.h"

namespace tarnway::attr {

Cleanup& Cleanup::Null() {
  static Cleanup null{NullTag{}};
  return null;
}

void Cleanup::schedule(std::chrono::nanoseconds delay,
                       std::chrono::nanoseconds jit) {
  if (null()) return;
  Abort();
  has::Thing* thing = Parent();
  if (thing == nullptr) return;
  has::InventoryPtr where = FindLocate(*thing).Where();
  has::ThingPtr owner = where ? where->ParentPtr() : nullptr;
  if (!owner) return;
  timer_.Start(owner, "$CLEANUP " + thing->UID(), delay, jit);
}

void Cleanup::Schedule() {
  if (!Active()) schedule(timer_.after, timer_.jitter);
}

bool Cleanup::Active() const {
  if (null()) return false;
  if (timer_.Pending()) return true;
  has::Thing* thing = Parent();
  if (thing == nullptr) return false;
  // Up the chain of containers; each level asks the next.
  has::InventoryPtr where = FindLocate(*thing).Where();
  has::Thing* holder = where ? where->Parent() : nullptr;
  return holder != nullptr && FindCleanup(*holder).Active();
}

void Cleanup::Suspend() {
  if (!null()) timer_.Suspend();
}

void Cleanup::Resume() {
  if (null() || timer_.due_in == std::chrono::nanoseconds::zero()) return;
  schedule(timer_.due_in, std::chrono::nanoseconds::zero());
}

void Cleanup::Abort() {
  if (null()) return;
  if (has::Thing* thing = Parent()) {
    has::Inventory& inventory = FindInventory(*thing);
    for (const has::ThingPtr& inside : inventory.Everything()) {
      FindCleanup(*inside).Abort();
    }
    for (const has::ThingPtr& inside : inventory.Disabled()) {
      FindCleanup(*inside).Abort();
    }
  }
  timer_.Abort();
}

has::Field Cleanup::Marshal() const {
  std::map<std::string, std::string> pairs;
  timer_.MarshalInto(pairs);
  return {"cleanup", recordjar::encode::PairList(
                         pairs, recordjar::encode::kPairDelimiter)};
}

has::AttributePtr Cleanup::Unmarshal(std::string_view data) const {
  Timer timer;
  for (const auto& [key, value] : recordjar::decode::PairList(data)) {
    if (!timer.ParseKey(key, value)) {
      log::Printf("Cleanup.unmarshal unknown attribute: {}: {}",
                  text::Quote(key), text::Quote(value));
    }
  }
  return std::make_unique<Cleanup>(std::move(timer));
}

has::AttributePtr Cleanup::Copy() const {
  if (null()) return std::make_unique<Cleanup>(NullTag{});
  return std::make_unique<Cleanup>(timer_.CopySettings());
}

void Cleanup::Free() {
  if (null()) return;
  // Only this one: the contents are freed (and abort) on their own.
  timer_.Abort();
  Attribute::Free();
}

void Cleanup::Dump(text::tree::Node& node) const {
  text::tree::Node& line = node.Append(
      "{} - after: {}, jitter: {}", DumpHead(this, "attr::Cleanup"),
      text::DurationString(timer_.after), text::DurationString(timer_.jitter));
  timer_.DumpDue(line);
}

std::unique_ptr<Cleanup> NewCleanup(std::chrono::nanoseconds after,
                                    std::chrono::nanoseconds jitter) {
  Timer timer;
  timer.after = after;
  timer.jitter = jitter;
  return std::make_unique<Cleanup>(std::move(timer));
}

has::Cleanup& FindCleanup(const has::Thing& thing) {
  return FindKind<Cleanup, has::Cleanup>(thing);
}

}  // namespace tarnway::attr
