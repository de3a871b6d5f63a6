// The main menu of the front end.
#include <memory>

#include "admin/connections.h"
#include "frontend/frontend.h"
#include "frontend/game.h"

namespace tarnway::frontend {

void Frontend::menuDisplay() {
  link_->SetStage(admin::Stage::kMenu);
  send(
      "\n  Main Menu\n  ---------\n\n  1. Enter game\n  0. Quit\n\nSelect an "
      "option:");
  setNext([this] { menuProcess(); });
}

void Frontend::menuProcess() {
  if (input_.empty()) return;  // the delivery sends the prompt again
  if (input_ == "0") {
    Close();
    return;
  }
  if (input_ == "1") {
    auto game = std::make_shared<Game>(*this);
    game->enter();
    return;
  }
  sendRed("Invalid option selected.");
}

}  // namespace tarnway::frontend
