/*
 * Takes up the items a record names and reports which ones a body uses now. A Use entry carries
 * the words, the take function and the body's query for one way of using things, so TakeUp and
 * MarshalUsed hold the logic once for all three. TakeUp looks refs up in the Thing's own
 * inventory, while MarshalUsed ignores the loaded refs and asks the body.
 */
#include "attr/used_items.h"

#include "attr/body.h"
#include "attr/dump_line.h"
#include "attr/holdable.h"
#include "attr/inventory.h"
#include "attr/name.h"
#include "attr/wearable.h"
#include "attr/wieldable.h"
#include "log/log.h"
#include "recordjar/encode/encode.h"
#include "text/strings.h"
#include "text/tree/tree.h"

namespace tarnway::attr::internal {
namespace {

// Keeps "not this kind of item" (-1) apart from "the body did not take it" (0), because TakeUp
// warns only about the first.
int takeHold(has::Body& body, const has::Thing& item) {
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

}  // namespace

// A namespace-scope const is local to its file by default; the extern declarations in the header
// are what let other files link to these three.
const Use kHold = {"holding",  "attr::Holding", "hold",
                   "holdable", takeHold,        &has::Body::Holding};
const Use kWear = {"wearing",  "attr::Wearing", "wear",
                   "wearable", takeWear,        &has::Body::Wearing};
const Use kWield = {"wielding",  "attr::Wielding", "wield",
                    "wieldable", takeWield,        &has::Body::Wielding};

std::string MarshalUsed(const Use& use, const has::Thing* thing) {
  std::vector<std::string> uids;
  if (thing != nullptr) {
    // The outer parentheses are needed: a call binds tighter than .*, so without them users would
    // be called as a plain function.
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
  // A reset gives up silently when either part is missing. A load goes on without an inventory, so
  // its refs still reach the search below.
  if (quiet && !(body.Found() && inventory.Found())) return;
  std::string name = FindName(*thing).Text("Something");
  if (!body.Found()) {
    log::Warn("  {}, ref: {} - body not found, cannot {} items",
              text::Quote(name), text::Quote(thing->Ref()), use.verb);
    return;
  }
  for (const std::string& ref : refs) {
    has::ThingPtr item = inventory.SearchByRef(ref);
    // A missing item skips only its own ref; the later ones are still tried.
    if (!item) {
      if (!quiet) {
        log::Warn("  {}, ref: {}, {} item not found in inventory, ref: {}",
                  text::Quote(name), text::Quote(thing->Ref()), use.able,
                  text::Quote(ref));
      }
      continue;
    }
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
    // A size above 1 means a ref already follows the opening bracket, so a space is due.
    if (list.size() > 1) list += ' ';
    list += text::Quote(r);
  }
  list += ']';
  node.Append("{} - {}", DumpHead(self, type), list);
}

}  // namespace tarnway::attr::internal
