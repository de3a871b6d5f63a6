/*
 * Links the item references in a record to what a body really uses. The load and reset hooks pass
 * their refs to TakeUp, which finds each one in the thing's own inventory and hands it to the take
 * function of its Use row. Saving goes the other way: MarshalUsed asks the body and ignores the
 * stored refs, so items taken up or put down since loading are reflected.
 */
#include "attr/used_items.h"

#include "attr/body.h"
#include "attr/dump_line.h"
#include "attr/inventory.h"
#include "attr/name.h"
#include "attr/usable_item.h"
#include "log/log.h"
#include "recordjar/decode/decode.h"
#include "recordjar/encode/encode.h"
#include "text/strings.h"
#include "text/tree/tree.h"

namespace tarnway::attr::internal {

int takeHold(has::Body& body, const has::Thing& item) {
  // The handle may own a default Holdable, so it has to stay alive until Hold returns.
  HoldableRef holdable = FindHoldable(item);
  if (!holdable->Found()) return -1;
  return body.Hold(*holdable) ? 1 : 0;
}

int takeWear(has::Body& body, const has::Thing& item) {
  has::Wearable& wearable = FindWearable(item);
  if (!wearable.Found()) return -1;
  return body.Wear(wearable) ? 1 : 0;
}

int takeWield(has::Body& body, const has::Thing& item) {
  has::Wieldable& wieldable = FindWieldable(item);
  if (!wieldable.Found()) return -1;
  return body.Wield(wieldable) ? 1 : 0;
}

std::string MarshalUsed(const Use& use, const has::Thing* thing) {
  std::vector<std::string> uids;
  if (thing != nullptr) {
    // users is a pointer to a Body member function, so one loop serves holding, wearing and
    // wielding. A null thing skips it and gives an empty list.
    for (const has::ThingPtr& item : (FindBody(*thing).*use.users)()) {
      uids.push_back(item->UID());
    }
  }
  return recordjar::encode::KeywordList(uids);
}

void TakeUp(const Use& use, has::Thing* thing,
            const std::vector<std::string>& refs, bool quiet) {
  if (thing == nullptr) return;
  has::Body& body = FindBody(*thing);
  has::Inventory& inventory = FindInventory(*thing);
  // A reset leaves here without a message when body or inventory is missing; a load goes on, so
  // that the missing body is logged below.
  if (quiet && !(body.Found() && inventory.Found())) return;
  std::string name = FindName(*thing).Text("Something");
  if (!body.Found()) {
    log::Warn("  {}, ref: {} - body not found, cannot {} items",
              text::Quote(name), text::Quote(thing->Ref()), use.verb);
    return;
  }
  for (const std::string& ref : refs) {
    has::ThingPtr item = inventory.SearchByRef(ref);
    if (!item) {
      if (!quiet) {
        log::Warn("  {}, ref: {}, {} item not found in inventory, ref: {}",
                  text::Quote(name), text::Quote(thing->Ref()), use.able,
                  text::Quote(ref));
      }
      // One missing item does not stop the rest from being taken up.
      continue;
    }
    // A negative result alone is reported. Zero means the item qualifies but the body did not take
    // it, and that passes without a message even on loading.
    if (use.take(body, *item) < 0 && !quiet) {
      log::Warn("  {}, ref: {} - {}, not a {} item, ref: {}", text::Quote(name),
                text::Quote(thing->Ref()),
                text::Quote(FindName(*item).Text("Something")), use.able,
                text::Quote(ref));
    }
  }
}

void DumpUsed(text::tree::Node& node, const void* self, std::string_view type,
              const std::vector<std::string>& refs) {
  std::string list = "[";
  for (const std::string& r : refs) {
    // The list starts as "[", so a length above 1 means a ref is already there and a space is due:
    // ["A" "B"].
    if (list.size() > 1) list += ' ';
    list += text::Quote(r);
  }
  list += ']';
  node.Append("{} - {}", DumpHead(self, type), list);
}

}  // namespace tarnway::attr::internal

namespace tarnway::attr {

template <const internal::Use& kUse>
UsedItems<kUse>& UsedItems<kUse>::Null() {
  static UsedItems null{NullTag{}};
  return null;
}

template <const internal::Use& kUse>
has::AttributePtr UsedItems<kUse>::Unmarshal(std::string_view data) const {
  return std::make_unique<UsedItems>(recordjar::decode::KeywordList(data));
}

template <const internal::Use& kUse>
has::AttributePtr UsedItems<kUse>::Copy() const {
  if (!this->Found()) return std::make_unique<UsedItems>(NullTag{});
  // The copy gets the refs from the record, not the items in use now, so its own hooks look them
  // up afresh in its own inventory.
  return std::make_unique<UsedItems>(refs_);
}

// Code elsewhere links against these three; a further use needs a line here as well as in the
// header.
template class UsedItems<internal::kHold>;
template class UsedItems<internal::kWear>;
template class UsedItems<internal::kWield>;

}  // namespace tarnway::attr
