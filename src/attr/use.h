// The three ways a body uses an item (hold, wear, wield), each one row of
// names and hooks; UsableItem (the item's side) and UsedItems (the user's
// record) are instantiated once per row. Constant; thread-safe.
#ifndef TARNWAY_ATTR_USE_H_
#define TARNWAY_ATTR_USE_H_

#include <string_view>
#include <vector>

#include "has/attribute.h"
#include "has/body.h"

namespace tarnway::attr::internal {

struct Use {
  has::Kind item_kind;         // kHoldable: the item's attribute
  std::string_view able;       // "holdable": its keyword
  std::string_view able_type;  // "attr::Holdable": its dump's type name
  has::Kind user_kind;         // kHolding: the user's record
  std::string_view keyword;    // "holding": its keyword
  std::string_view type;       // "attr::Holding": its dump's type name
  std::string_view verb;       // "hold", in "cannot hold items"
  // Takes the item up: -1 when it does not qualify, else whether the body
  // found the slots.
  int (*take)(has::Body& body, const has::Thing& item);
  // The Things the body uses this way now.
  std::vector<has::ThingPtr> (has::Body::*users)() const;
};

int takeHold(has::Body& body, const has::Thing& item);
int takeWear(has::Body& body, const has::Thing& item);
int takeWield(has::Body& body, const has::Thing& item);

inline constexpr Use kHold = {has::Kind::kHoldable,
                              "holdable",
                              "attr::Holdable",
                              has::Kind::kHolding,
                              "holding",
                              "attr::Holding",
                              "hold",
                              takeHold,
                              &has::Body::Holding};
inline constexpr Use kWear = {has::Kind::kWearable,
                              "wearable",
                              "attr::Wearable",
                              has::Kind::kWearing,
                              "wearing",
                              "attr::Wearing",
                              "wear",
                              takeWear,
                              &has::Body::Wearing};
inline constexpr Use kWield = {has::Kind::kWieldable,
                               "wieldable",
                               "attr::Wieldable",
                               has::Kind::kWielding,
                               "wielding",
                               "attr::Wielding",
                               "wield",
                               takeWield,
                               &has::Body::Wielding};

}  // namespace tarnway::attr::internal

#endif  // TARNWAY_ATTR_USE_H_
