// WIELD: the actor starts wielding items it carries.
#include "cmd/handler.h"
#include "cmd/use_item.h"

namespace tarnway::cmd {

void Wield(State& s) {
  // The .busy text opens a longer sentence than .success does: useOne adds the item's name, "
  // while also using " and the names of the Things filling the slots it needs.
  static constexpr Use kWield{
      .kind = Use::Kind::kWield,
      .no_words = "You go to wield... something?",
      .nothing = "You don't have anything to wield.",
      .suffix = "' to wield.",
      .unusable = " cannot be wielded.",
      .cannot = "You can't physically wield ",
      .success = "You wield ",
      .observed = " starts wielding ",
      .busy = "You cannot wield ",
  };
  UseItems(s, kWield);
}

}  // namespace tarnway::cmd
