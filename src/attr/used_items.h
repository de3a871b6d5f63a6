// The shared part of Holding, Wearing and Wielding: the refs of the items a
// Thing uses, read from its record, taken up again by the load and reset
// hooks; written as the UIDs the Thing's body uses now. Read-only after
// loading; the hooks run while nothing else can reach the Thing (loading)
// or under the location lock (resets).
#ifndef TARNWAY_ATTR_USED_ITEMS_H_
#define TARNWAY_ATTR_USED_ITEMS_H_

#include <string>
#include <string_view>
#include <vector>

#include "attr/attribute.h"
#include "has/body.h"

namespace tarnway::attr {
namespace internal {

// How one of the three uses an item.
struct Use {
  std::string_view keyword;  // "holding"
  std::string_view type;     // "attr::Holding"
  std::string_view verb;     // "hold", in "cannot hold items"
  std::string_view able;     // "holdable"
  // Takes the item up: -1 when it does not qualify, else whether the body
  // found the slots.
  int (*take)(has::Body& body, const has::Thing& item);
  // The Things the body uses this way now.
  std::vector<has::ThingPtr> (has::Body::*users)() const;
};

extern const Use kHold;
extern const Use kWear;
extern const Use kWield;

// The UIDs the Thing's body uses, as a keyword list.
std::string MarshalUsed(const Use& use, const has::Thing* thing);
// The load step (logging what it cannot take) and the silent reset step.
void TakeUp(const Use& use, has::Thing* thing,
            const std::vector<std::string>& refs, bool quiet);
void DumpUsed(text::tree::Node& node, const void* self, std::string_view type,
              const std::vector<std::string>& refs);

}  // namespace internal

template <class Interface, const internal::Use& kUse>
class UsedItems : public Attribute<Interface> {
 public:
  has::Field Marshal() const override {
    return {
        std::string(kUse.keyword),
        internal::MarshalUsed(kUse, this->null() ? nullptr : this->Parent())};
  }
  void Dump(text::tree::Node& node) const override {
    internal::DumpUsed(node, this, kUse.type, refs_);
  }

  bool HasLoadHook() const override { return !this->null(); }
  bool HasResetHook() const override { return !this->null(); }
  void LoadHook() override {
    if (!this->null()) internal::TakeUp(kUse, this->Parent(), refs_, false);
  }
  void ResetHook() override {
    if (!this->null()) internal::TakeUp(kUse, this->Parent(), refs_, true);
  }

 protected:
  explicit UsedItems(NullTag tag) : Attribute<Interface>(tag) {}
  explicit UsedItems(std::vector<std::string> refs) : refs_(std::move(refs)) {}

  const std::vector<std::string>& refs() const { return refs_; }

 private:
  std::vector<std::string> refs_;
};

}  // namespace tarnway::attr

#endif  // TARNWAY_ATTR_USED_ITEMS_H_
