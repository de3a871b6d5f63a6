// The procedure HOLD, WEAR and WIELD share: each item named among what the
// actor carries is put to that use on the actor's body, if the item allows
// it and the body has the slots free. Requires the lock of the actor's
// location; owned by the command's thread.
#ifndef TARNWAY_CMD_USE_ITEM_H_
#define TARNWAY_CMD_USE_ITEM_H_

#include <string_view>

namespace tarnway::cmd {

class State;

// How an item is used, and the texts that differ between the three
// commands.
struct Use {
  enum class Kind { kHold, kWear, kWield };
  Kind kind;
  std::string_view no_words;  // "You go to hold... something?"
  std::string_view nothing;   // "You don't have anything to hold."
  std::string_view suffix;    // "' to hold."
  std::string_view unusable;  // " cannot be held."
  std::string_view cannot;    // "You can't physically hold "
  std::string_view success;   // "You hold "
  std::string_view observed;  // " starts holding "
  std::string_view busy;      // "You cannot hold "
};

// Puts each item s.words name to the use, answering for each in order. An
// item that cannot be put to this use at all ends the command, unanswered
// items left as they are and `ok` unset.
void UseItems(State& s, const Use& use);

}  // namespace tarnway::cmd

#endif  // TARNWAY_CMD_USE_ITEM_H_
