// The game state of the front end: puts the character into the world where
// it was last saved in the game (while that place is still there) or at a
// start location, announces it, and hands every input line to command
// processing until the character leaves the world (QUIT), then shows the
// main menu again. Owned through the step the front end holds; runs on the
// connection's thread, while other threads write to the player through its
// Player attribute.
#ifndef TARNWAY_FRONTEND_GAME_H_
#define TARNWAY_FRONTEND_GAME_H_

#include <memory>

#include "frontend/frontend.h"
#include "has/inventory.h"

namespace tarnway::frontend {

class Game : public std::enable_shared_from_this<Game> {
 public:
  // How the character comes into the world: from the menu, in a cloud of
  // smoke the others see ($POOF); or put back after a reboot, told only
  // that the world shimmered ($SHIMMER).
  enum class Arrival { kPoof, kShimmer };

  // `fe` outlives the state: it holds the state through its step.
  explicit Game(Frontend& fe) : fe_(fe) {}

  // Puts the character into the world and installs process. With no start
  // location registered the user is told so and stays in the menu.
  void enter(Arrival arrival = Arrival::kPoof);

 private:
  // The character is in the world already: the user carries on with it.
  void resume();
  void process();

  Frontend& fe_;
};

// Resumes the resets of the disabled Things in the inventory and, depth
// first, in everything inside it, re-pointing their origins here. Requires
// the lock of the inventory's outermost inventory.
void ResumeResets(has::Inventory& inventory);

}  // namespace tarnway::frontend

#endif  // TARNWAY_FRONTEND_GAME_H_
