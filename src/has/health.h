// The interface of Health: current and maximum health, regenerated from the
// clock on every reading while automatic update is on, and the health part
// of a player's prompt. No locks of its own: used under the inventory lock
// of the place where the Thing is, and by prompt building.
#ifndef TARNWAY_HAS_HEALTH_H_
#define TARNWAY_HAS_HEALTH_H_

#include <cstdint>
#include <string>
#include <utility>

#include "has/attribute.h"
#include "has/prompt_style.h"

namespace tarnway::has {

class Health : public Attribute {
 public:
  Health() : Attribute(Kind::kHealth) {}

  // (current, maximum) after regenerating; (0, 0) for the null Health.
  virtual std::pair<int64_t, int64_t> State() = 0;
  // Regenerates, adds the amount and clamps to 0..maximum. Nothing on null.
  virtual void Adjust(int64_t amount) = 0;
  // Switches regeneration on or off; the step grid restarts at the next
  // reading.
  virtual void AutoUpdate(bool on) = 0;
  // The health part of the prompt: "" for none and brief, "H:" and the
  // coloured current value for short, "Health: " with "/max " for long.
  virtual std::string Prompt(PromptStyle style) = 0;
  // Prompt and State together, the prompt appended to `out` and the
  // figures in `state`: what every write to a player needs. An
  // implementation may read both at once (one regeneration, one lock) and
  // need not allocate beyond what out must grow by.
  virtual void PromptAndState(PromptStyle style,
                              std::pair<int64_t, int64_t>& state,
                              std::string& out) {
    state = State();
    out.append(Prompt(style));
  }
};

}  // namespace tarnway::has

#endif  // TARNWAY_HAS_HEALTH_H_
