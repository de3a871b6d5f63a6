// One explicit table of keywords: a static library drops object files that
// nothing references, so kinds must not register themselves.
#include "attr/register.h"

#include <mutex>

#include "attr/action.h"
#include "attr/alias.h"
#include "attr/barrier.h"
#include "attr/blows.h"
#include "attr/body.h"
#include "attr/cleanup.h"
#include "attr/combat.h"
#include "attr/description.h"
#include "attr/door.h"
#include "attr/exits.h"
#include "attr/gender.h"
#include "attr/health.h"
#include "attr/internal/registry.h"
#include "attr/inventory.h"
#include "attr/locate.h"
#include "attr/name.h"
#include "attr/narrative.h"
#include "attr/on_action.h"
#include "attr/on_text.h"
#include "attr/player.h"
#include "attr/pvp.h"
#include "attr/reset.h"
#include "attr/start.h"
#include "attr/usable_item.h"
#include "attr/used_items.h"
#include "attr/vetoes.h"
#include "attr/weapon.h"
#include "attr/writing.h"

namespace tarnway::attr {
namespace {

// Hands the registry each kind's null object together with the keywords that name it; several
// keywords may stand for one kind, as "inventory" and "inv" do. The null object can serve as a
// prototype because the Unmarshal methods of kinds such as Name and PvP build a new attribute from
// the data alone and use nothing of the object they are called on. A new kind needs a line here.
void registerAll() {
  using internal::AddMarshaler;
  // Identity, description, inventory, players and vetoes.
  AddMarshaler(Alias::Null(), {"alias", "aliases"});
  AddMarshaler(Description::Null(), {"description"});
  AddMarshaler(Gender::Null(), {"gender"});
  AddMarshaler(Inventory::Null(), {"inventory", "inv"});
  AddMarshaler(Locate::Null(), {"locate"});
  AddMarshaler(Name::Null(), {"name"});
  AddMarshaler(Narrative::Null(), {"narrative"});
  // Player's Unmarshal returns nullptr, so this entry makes the keyword known without ever
  // producing an attribute from a record.
  AddMarshaler(Player::Null(), {"player"});
  AddMarshaler(Start::Null(), {"start"});
  AddMarshaler(Vetoes::Null(), {"veto", "vetoes"});
  AddMarshaler(Writing::Null(), {"writing"});

  // Exits, bodies and what they hold, timed behaviours, health.
  AddMarshaler(Exits::Null(), {"exits", "exit"});
  AddMarshaler(Door::Null(), {"door"});
  AddMarshaler(Barrier::Null(), {"barrier"});
  AddMarshaler(Body::Null(), {"body"});
  AddMarshaler(Holdable::Null(), {"holdable"});
  AddMarshaler(Wearable::Null(), {"wearable"});
  AddMarshaler(Wieldable::Null(), {"wieldable"});
  AddMarshaler(Holding::Null(), {"holding"});
  AddMarshaler(Wearing::Null(), {"wearing"});
  AddMarshaler(Wielding::Null(), {"wielding"});
  AddMarshaler(Action::Null(), {"action"});
  AddMarshaler(Cleanup::Null(), {"cleanup"});
  AddMarshaler(Reset::Null(), {"reset"});
  AddMarshaler(OnAction::Null(), {"OnAction"});
  // OnCleanup and OnReset are two instantiations of one template, each with its own static null
  // object, so the two entries stay distinct.
  AddMarshaler(OnCleanup::Null(), {"OnCleanup"});
  AddMarshaler(OnReset::Null(), {"OnReset"});
  AddMarshaler(Health::Null(), {"health"});

  // Fighting.
  AddMarshaler(Combat::Null(), {"combat"});
  AddMarshaler(Blows::Null(), {"blows"});
  AddMarshaler(Weapon::Null(), {"weapon"});
  AddMarshaler(PvP::Null(), {"pvp"});
}

}  // namespace

void RegisterMarshalers() {
  // Repeated calls add nothing twice, and a thread that arrives while another is registering waits
  // until the table is complete. Should registerAll throw, the flag stays unset and the next call
  // runs it again from the first entry.
  static std::once_flag once;
  std::call_once(once, registerAll);
}

}  // namespace tarnway::attr
