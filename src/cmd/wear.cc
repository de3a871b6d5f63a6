// WEAR: the actor starts wearing items it carries.
#include "cmd/handler.h"
#include "cmd/use_item.h"

namespace tarnway::cmd {

void Wear(State& s) {
  // UseItems and its helpers send these texts directly against the item's name, so the spaces at
  // their edges matter: .success, "the hat" and "." give "You wear the hat."
  static constexpr Use kWear{
      .kind = Use::Kind::kWear,
      .no_words = "You go to wear... something?",
      .nothing = "You don't have anything to wear.",
      .suffix = "' to wear.",
      .unusable = " cannot be worn.",
      .cannot = "You can't physically wear ",
      .success = "You wear ",
      .observed = " starts wearing ",
      .busy = "You cannot wear ",
  };
  UseItems(s, kWear);
}

}  // namespace tarnway::cmd
