// $CLEANUP <uid>: an item left lying about is cleared away. The actor is
// the Thing whose inventory holds the item (a location or a container);
// players there see it vanish. Scripted only: the event of the item's
// Cleanup attribute runs it.
#include <string>

#include "attr/name.h"
#include "attr/on_text.h"
#include "cmd/handler.h"
#include "cmd/junk.h"
#include "cmd/state.h"

namespace tarnway::cmd {

void Cleanup(State& s) {
  has::Inventory* own = ScriptedInventory(s);
  if (own == nullptr) return;
  has::Inventory& inventory = *own;
  const std::string& uid = s.words[0];
  // Taken or junked since the clean-up was scheduled: nothing to do.
  has::ThingPtr thing = inventory.Search(uid);
  if (!thing) return;

  has::OnCleanup& on_cleanup = attr::FindOnCleanup(*thing);
  std::string text = on_cleanup.Text();
  if ((on_cleanup.Found() && text.empty()) || !inventory.Occupied() ||
      inventory.Crowded()) {
    s.scriptNone("JUNK", uid);
    return;
  }
  if (!on_cleanup.Found()) {
    text = "You are sure you noticed " +
           attr::FindName(*thing).Text("something") +
           " here, but you can't see it now.";
  }
  const size_t locks = s.locks.size();
  s.scriptNone("JUNK", uid);
  if (s.locks.size() != locks || !s.ok) return;
  // Only a location has observers of its own; a container's clean-up is
  // seen by nobody.
  s.msg.Observers.Filter({&inventory}).SendInfo(text);
  s.ok = true;
}

}  // namespace tarnway::cmd
