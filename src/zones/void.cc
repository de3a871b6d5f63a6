// The empty world, made when no zone file yields a location: one place to
// start in, with nothing to see.
#include <utility>
#include <vector>

#include "attr/alias.h"
#include "attr/description.h"
#include "attr/inventory.h"
#include "attr/name.h"
#include "attr/narrative.h"
#include "attr/start.h"
#include "attr/thing.h"
#include "attr/vetoes.h"
#include "zones/internal/steps.h"

namespace tarnway::zones::internal {

Zone CreateVoid(size_t registered) {
  has::ThingPtr scenery = attr::NewThingWith(
      attr::NewNarrative(), attr::NewName("the void"), attr::NewAlias({"VOID"}),
      attr::NewVetoes({attr::NewVeto(
          "EXAMINE",
          "You try to examine the void but there is nothing to examine.")}));
  has::ThingPtr location = attr::NewThingWith(
      attr::NewStart(), attr::NewName("The Void"),
      attr::NewDescription("You are in a dark void. Around you nothing. No "
                           "stars, no light, no heat and no sound."),
      attr::NewInventory(scenery));

  Zone zone{DefaultZoneRef(registered), kUnknownZoneName, {}, {}, {}};
  zone.locations.emplace("VOID", TaggedThing{std::move(location), {}});
  return zone;
}

}  // namespace tarnway::zones::internal
