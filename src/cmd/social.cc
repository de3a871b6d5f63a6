// The socials: SMILE, NOD, WAVE, BOW, GRIN and LAUGH, alone or at someone or
// something here. One table gives each its verb forms; one handler serves
// them all.
#include <array>
#include <string>
#include <string_view>

#include "attr/name.h"
#include "cmd/handler.h"
#include "cmd/match_one.h"
#include "cmd/state.h"
#include "text/list.h"

namespace tarnway::cmd {

namespace {

struct Social {
  std::string_view word;    // the command word
  std::string_view verb;    // "You smile."
  std::string_view verbs;   // "Bob smiles."
  std::string_view toward;  // "You smile at Ann."
};

constexpr std::array<Social, 6> kSocials{{
    {"SMILE", "smile", "smiles", "at"},
    {"NOD", "nod", "nods", "to"},
    {"WAVE", "wave", "waves", "to"},
    {"BOW", "bow", "bows", "before"},
    {"GRIN", "grin", "grins", "at"},
    {"LAUGH", "laugh", "laughs", "at"},
}};

const Social* socialOf(std::string_view word) {
  for (const Social& social : kSocials)
    if (social.word == word) return &social;
  return nullptr;
}

}  // namespace

void SocialAct(State& s) {
  const Social* social = socialOf(s.cmd);
  if (social == nullptr || !s.where) return;
  const std::string who =
      text::TitleFirst(attr::FindName(*s.actor).TheName("Someone"));
  has::ThingPtr target;
  if (!s.words.empty()) {
    target = MatchOne(
        s, std::string(social->verb) + " " + std::string(social->toward));
    if (!target) return;
  }
  if (!target || target == s.actor) {
    s.msg.Actor->SendGood("You ", social->verb, ".");
    s.msg.Observer->SendInfo(who, " ", social->verbs, ".");
    s.ok = true;
    return;
  }
  const std::string name = attr::FindName(*target).TheName("something");
  s.participant = target;
  s.msg.Actor->SendGood("You ", social->verb, " ", social->toward, " ", name,
                        ".");
  s.msg.Participant->SendInfo(who, " ", social->verbs, " ", social->toward,
                              " you.");
  s.msg.Observer->SendInfo(who, " ", social->verbs, " ", social->toward, " ",
                           name, ".");
  s.ok = true;
}

}  // namespace tarnway::cmd
