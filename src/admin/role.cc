/*
 * Answers who is an admin by splitting the Admin.Characters setting anew on each call and
 * comparing names in upper case.
 */
#include "admin/role.h"

#include <algorithm>

#include "attr/name.h"
#include "attr/player.h"
#include "config/config.h"
#include "text/strings.h"

namespace tarnway::admin {

std::vector<std::string> AdminNames() {
  std::vector<std::string> names;
  for (std::string_view word : text::SplitSpace(config::Admin.Characters)) {
    std::string upper = text::ToUpper(word);
    bool seen = std::any_of(names.begin(), names.end(), [&](const auto& n) {
      return text::ToUpper(n) == upper;
    });
    // Keeps the first spelling: "Ann ANN Bob" gives "Ann" and "Bob".
    if (!seen) names.emplace_back(word);
  }
  return names;
}

bool AdminsNamed() {
  return !text::SplitSpace(config::Admin.Characters).empty();
}

bool IsAdminName(std::string_view name) {
  if (name.empty()) return false;
  const std::string upper = text::ToUpper(name);
  for (std::string_view word : text::SplitSpace(config::Admin.Characters)) {
    if (text::ToUpper(word) == upper) return true;
  }
  return false;
}

bool IsAdmin(const has::Thing& player) {
  // Tested before the name, so a creature that carries an admin's name gains nothing by it.
  if (!attr::FindPlayer(player).Found()) return false;
  return IsAdminName(attr::FindName(player).Text(""));
}

}  // namespace tarnway::admin
