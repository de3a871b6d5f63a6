/*
 * Supplies the shared null object, the factory and the typed lookup of OnAction, whose list
 * handling comes from TextList.
 */
#include "attr/on_action.h"

namespace tarnway::attr {

OnAction& OnAction::Null() {
  static OnAction null{NullTag{}};
  return null;
}

std::unique_ptr<OnAction> NewOnAction(std::vector<std::string> actions) {
  return std::make_unique<OnAction>(std::move(actions));
}

has::OnAction& FindOnAction(const has::Thing& thing) {
  return FindKind<OnAction, has::OnAction>(thing);
}

}  // namespace tarnway::attr
