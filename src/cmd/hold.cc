// HOLD: the actor starts holding items it carries.
#include "cmd/handler.h"
#include "cmd/use_item.h"

namespace tarnway::cmd {

// Runs HOLD by handing UseItems a fixed table of its kind and message pieces; the table is a
// compile-time constant, so calls share it and change nothing in it.
void Hold(State& s) {
  static constexpr Use kHold{
      .kind = Use::Kind::kHold,
      .no_words = "You go to hold... something?",
      .nothing = "You don't have anything to hold.",
      .suffix = "' to hold.",
      .unusable = " cannot be held.",
      .cannot = "You can't physically hold ",
      .success = "You hold ",
      .observed = " starts holding ",
      .busy = "You cannot hold ",
  };
  UseItems(s, kHold);
}

}  // namespace tarnway::cmd
