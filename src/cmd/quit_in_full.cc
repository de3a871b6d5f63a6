// QUI (and Q and QU, which complete to it): leaving the game by a slip of
// the keyboard would surprise, so QUIT is typed in full, and this says so
// instead of "Eh?".
#include "cmd/handler.h"
#include "cmd/state.h"

namespace tarnway::cmd {

void QuitInFull(State& s) {
  s.msg.Actor->SendInfo("If you want to leave the game, type QUIT in full.");
}

}  // namespace tarnway::cmd
