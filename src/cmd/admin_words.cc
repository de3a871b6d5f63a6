// Who may use the "#" words.
#include <algorithm>
#include <array>

#include "admin/role.h"
#include "cmd/handler.h"

namespace tarnway::cmd {
namespace {

// Open to every player while no admin is named, as before there were
// admins: their own Debug.Allow* settings switch them on.
constexpr std::array<std::string_view, 4> kDebugWords = {"#DEBUG", "#DUMP",
                                                         "#UDUMP", "#LDUMP"};

}  // namespace

bool MayUse(const has::Thing& actor, std::string_view word) {
  if (word.empty() || word[0] != '#') return true;
  if (admin::IsAdmin(actor)) return true;
  if (admin::AdminsNamed()) return false;
  return std::find(kDebugWords.begin(), kDebugWords.end(), word) !=
         kDebugWords.end();
}

}  // namespace tarnway::cmd
