// /PROMPT: shows or sets the actor's prompt style. The answer is delivered
// with the prompt appended, so a new style shows at once.
#include <array>
#include <string>

#include "attr/player.h"
#include "cmd/handler.h"
#include "cmd/state.h"

namespace tarnway::cmd {

namespace {

// The styles by number: the word that sets each and its name in answers.
struct Style {
  std::string_view word;
  std::string_view name;
};
constexpr std::array<Style, 4> kStyles = {{{"NONE", "none"},
                                           {"BRIEF", "brief"},
                                           {"SHORT", "short"},
                                           {"LONG", "long"}}};

}  // namespace

void Prompt(State& s) {
  has::Player& player = attr::FindPlayer(*s.actor);
  s.ok = true;
  if (s.words.empty()) {
    // The style is read by setting one and putting the old one back.
    has::PromptStyle now = player.SetPromptStyle(has::PromptStyle::kNone);
    player.SetPromptStyle(now);
    size_t i = static_cast<size_t>(now);
    if (i < kStyles.size())
      s.msg.Actor->SendInfo("Prompt is currently set to ", kStyles[i].name,
                            ".");
    else
      s.msg.Actor->SendInfo("Prompt is currently unknown.");
    return;
  }
  for (size_t i = 0; i < kStyles.size(); ++i) {
    if (s.words[0] != kStyles[i].word) continue;
    player.SetPromptStyle(static_cast<has::PromptStyle>(i));
    s.msg.Actor->SendInfo("Prompt set to ", kStyles[i].name, ".");
    return;
  }
  s.msg.Actor->SendInfo("Invalid prompt given.");
}

}  // namespace tarnway::cmd
