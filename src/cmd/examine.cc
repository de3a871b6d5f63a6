// EXAMINE, EXAM: one Thing here or carried, its descriptions and then what
// it holds, or for a creature or player what it wears, wields and holds.
#include <string>

#include "attr/body.h"
#include "attr/description.h"
#include "attr/gender.h"
#include "attr/inventory.h"
#include "attr/locate.h"
#include "attr/name.h"
#include "attr/vetoes.h"
#include "cmd/body_text.h"
#include "cmd/handler.h"
#include "cmd/match_one.h"
#include "cmd/state.h"
#include "text/list.h"

namespace tarnway::cmd {

namespace {

// The first veto of EXAMINE by the Thing or by the location, or none.
has::VetoPtr examineVeto(const State& s, const has::Thing& thing) {
  const has::Thing* where = s.where->Parent();
  for (const has::Thing* t : {&thing, where}) {
    if (t == nullptr) continue;
    for (const has::Vetoes* v : attr::FindAllVetoes(*t)) {
      if (has::VetoPtr veto = v->Check(*s.actor, {"EXAMINE", "EXAM"}))
        return veto;
    }
  }
  return nullptr;
}

}  // namespace

void Examine(State& s) {
  if (!s.where) return;
  if (s.words.empty()) {
    s.msg.Actor->SendInfo("You examine this and that, find nothing special.");
    return;
  }
  has::ThingPtr thing = MatchOne(s, "examine");
  if (!thing) return;
  if (has::VetoPtr veto = examineVeto(s, *thing)) {
    s.msg.Actor->SendBad(veto->Message());
    return;
  }

  message::Buffer& out = *s.msg.Actor;
  std::string the_name = attr::FindName(*thing).TheName("something");
  out.SendGood("You examine ", the_name, ".", message::kReset, "\n");
  for (const has::Describer* d : attr::FindAllDescription(*thing))
    out.Append(d->Describe());

  std::string who =
      text::TitleFirst(attr::FindName(*s.actor).TheName("Someone"));
  const has::Body& body = attr::FindBody(*thing);
  if (!body.Found()) {
    std::string held = attr::FindInventory(*thing).List();
    if (!held.empty()) out.Append(held);
  } else {
    DescribeBody(out, body,
                 text::TitleFirst(attr::PronounsOf(*thing).subject_is));
    // Examining oneself is no reason to tell oneself twice.
    if (thing != s.actor) {
      s.participant = thing;
      s.msg.Participant->SendInfo(who, " studies you.");
    }
  }

  has::InventoryPtr in = attr::FindLocate(*thing).Where();
  bool carried = in && in->Carried();
  s.msg.Observer->SendInfo(
      who, " studies ", attr::FindName(*thing).Text(the_name),
      carried ? " " + std::string(attr::PronounsOf(*s.actor).subject_is) +
                    " carrying."
              : ".");
  s.ok = true;
}

}  // namespace tarnway::cmd
