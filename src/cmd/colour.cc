// COLOUR, COLOR: turns colour off or on for this session (the connection
// then leaves the colour sequences out), or says which it is. Clients that
// said they cannot show colour start with it off.
#include "attr/player.h"
#include "cmd/handler.h"
#include "cmd/state.h"

namespace tarnway::cmd {

void Colour(State& s) {
  has::Player& player = attr::FindPlayer(*s.actor);
  if (!player.Found()) return;  // players only
  s.ok = true;
  if (s.words.empty()) {
    s.msg.Actor->SendInfo("Colour is ", player.Colour() ? "on" : "off",
                          ". Use COLOUR ON or COLOUR OFF to change it.");
    return;
  }
  if (s.words[0] == "ON" || s.words[0] == "OFF") {
    player.SetColour(s.words[0] == "ON");
    s.msg.Actor->SendInfo("Colour is now ", s.words[0] == "ON" ? "on" : "off",
                          ".");
    return;
  }
  s.msg.Actor->SendBad("Use COLOUR ON or COLOUR OFF.");
}

}  // namespace tarnway::cmd
