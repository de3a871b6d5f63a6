// Health: current and maximum health, regenerated on a grid of steps of
// `frequency` seconds while automatic update is on, computed from the wall
// clock of event/clock.h whenever health is read or changed; and the health
// part of a player's prompt. Thread-safe under the attribute's own lock:
// prompt building and out-of-band vitals read it from whichever thread
// writes to the player, and a game-wide channel holds none of the listeners'
// location locks.
#ifndef TARNWAY_ATTR_HEALTH_H_
#define TARNWAY_ATTR_HEALTH_H_

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "attr/attribute.h"
#include "has/health.h"

namespace tarnway::attr {

class Health : public Attribute<has::Health> {
 public:
  static Health& Null();

  explicit Health(NullTag tag) : Attribute(tag) {}
  Health(int64_t current, int64_t maximum, int64_t regens, int64_t frequency)
      : current_(current),
        maximum_(maximum),
        regens_(regens),
        frequency_(frequency) {}

  std::pair<int64_t, int64_t> State() override;
  void Adjust(int64_t amount) override;
  void AutoUpdate(bool on) override;
  // A zero maximum gives no colour; a zero frequency no regeneration.
  std::string Prompt(has::PromptStyle style) override;
  void PromptAndState(has::PromptStyle style,
                      std::pair<int64_t, int64_t>& state,
                      std::string& out) override;

  // Without regenerating. For dumps and tests.
  int64_t Regens() const { return regens_; }
  int64_t Frequency() const { return frequency_; }

  // HEALTH: pairs CURRENT/CUR, MAXIMUM/MAX, REGENERATES/REGENS (integers)
  // and FREQUENCY/FREQ (a duration, kept in whole seconds).
  has::Field Marshal() const override;
  has::AttributePtr Unmarshal(std::string_view data) const override;
  // Same values; regeneration off and not started.
  has::AttributePtr Copy() const override;
  void Dump(text::tree::Node& node) const override;

 private:
  void regenerate() REQUIRES(mu_);
  // Prompt's text for short or long, from the figures as they are.
  // Appends the prompt of the style to out.
  void promptLocked(has::PromptStyle style, std::string& out) REQUIRES(mu_);

  int64_t current_ GUARDED_BY(mu_) = 0;
  int64_t maximum_ GUARDED_BY(mu_) = 0;
  const int64_t regens_ = 0;
  const int64_t frequency_ = 0;  // seconds between steps
  // Unix seconds of the next step; 0 not started.
  int64_t update_ GUARDED_BY(mu_) = 0;
  bool auto_update_ GUARDED_BY(mu_) = false;
};

// frequency in whole seconds.
std::unique_ptr<Health> NewHealth(int64_t current, int64_t maximum,
                                  int64_t regens, int64_t frequency);
// A player's default: 30 of 30, 2 points every 10 seconds.
std::unique_ptr<Health> NewPlayerHealth();

// The Thing's Health or the null Health. Takes the Thing's read lock.
has::Health& FindHealth(const has::Thing& thing);

}  // namespace tarnway::attr

#endif  // TARNWAY_ATTR_HEALTH_H_
