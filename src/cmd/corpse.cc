/*
 * Turns a dead creature into a corpse in the actor's location and sends the creature on its way.
 * LeaveCorpse announces the death, has makeCorpse build the body from the creature's name, aliases
 * and Combat, moves the belongings into it and puts it in play. The creature is healed and
 * disposed of last, once its belongings have been moved out.
 */
#include "cmd/corpse.h"

#include <string>
#include <vector>

#include "attr/alias.h"
#include "attr/body.h"
#include "attr/cleanup.h"
#include "attr/combat.h"
#include "attr/description.h"
#include "attr/inventory.h"
#include "attr/name.h"
#include "attr/on_text.h"
#include "attr/thing.h"
#include "attr/vetoes.h"
#include "cmd/junk.h"
#include "cmd/state.h"
#include "text/list.h"
#include "text/strings.h"

namespace tarnway::cmd {

namespace {

// CORPSE and BODY, with the creature's own words as qualifiers ("rat
// corpse").
std::vector<std::string> corpseAliases(const has::Thing& creature) {
  std::vector<std::string> words = {"CORPSE", "BODY"};
  for (const std::string& a : attr::FindAlias(creature).Aliases()) {
    // The leading + marks a qualifier: alias RAT is filed as +RAT beside CORPSE and BODY. Aliases
    // starting with # are left out.
    if (!a.starts_with('#')) words.push_back("+" + a);
  }
  return words;
}

has::ThingPtr makeCorpse(const has::Thing& creature) {
  const std::string name = attr::FindName(creature).Text("something");
  return attr::NewThingWith(
      attr::NewName("the corpse of " + name),
      attr::NewAlias(corpseAliases(creature)),
      attr::NewDescription("The lifeless body of " + name + "."),
      attr::NewInventory(),
      attr::NewVetoes({attr::NewVeto(
          "GET", "You would rather not carry a corpse about with you.")}),
      attr::NewCleanup(attr::FindCombat(creature).Corpse(),
                       std::chrono::nanoseconds::zero()),
      attr::NewOnCleanup("The corpse of " + name + " rots away to nothing."));
}

}  // namespace

void LeaveCorpse(State& s, const has::ThingPtr& creature, has::Health& health) {
  const std::string dead =
      text::TitleFirst(attr::FindName(*creature).TheName("something")) +
      " collapses and lies still.";
  s.msg.Actor->SendInfo(dead);
  s.msg.Observer->SendInfo(dead);

  has::ThingPtr corpse = makeCorpse(*creature);
  has::Inventory& inside = attr::FindInventory(*corpse);
  // Clears what the body has in use before the carried items move into the corpse.
  attr::FindBody(*creature).RemoveAll();
  for (const has::ThingPtr& t : attr::FindInventory(*creature).Contents())
    attr::FindInventory(*creature).Move(*t, inside);
  s.where->Add(corpse);
  s.where->Enable(*corpse);
  attr::FindCleanup(*corpse).Schedule();

  auto [current, maximum] = health.State();
  // Adjust takes a difference, not a new value: at 0 of 20 it adds 20, so the creature is whole
  // when Dispose gets it.
  health.Adjust(maximum - current);
  Dispose(creature);
}

}  // namespace tarnway::cmd
