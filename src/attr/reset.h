// Reset: a Thing junked or cleaned up goes back to its origin out of view
// and comes back into view when "$RESET <uid>" runs for the owner of its
// origin; a spawnable Thing, when taken, hands the taker a copy and itself
// waits at its origin out of view. No locks of its own: used by commands
// holding the inventory locks of the places involved.
#ifndef TARNWAY_ATTR_RESET_H_
#define TARNWAY_ATTR_RESET_H_

#include <chrono>
#include <memory>

#include "attr/timed.h"
#include "attr/timer.h"
#include "has/reset.h"

namespace tarnway::attr {

class Reset : public Timed<has::Reset> {
 public:
  static Reset& Null();

  explicit Reset(NullTag tag) : Timed(tag) {}
  Reset(Timer timer, bool spawn, bool wait)
      : Timed(std::move(timer)), spawn_(spawn), wait_(wait) {}

  // Nothing for a Thing without an origin.
  void Schedule() override;

  bool Wait() const override { return wait_; }
  // Copy (no Reset, new UID, no origin) put in the Thing's place with the
  // contents spawned into it; the Thing is disabled at its origin and its
  // reset scheduled. Requires the locks of the Thing's location.
  has::ThingPtr Spawn() override;
  bool Spawnable() const override { return spawn_; }
  bool Unique() const override { return !null() && !spawn_; }
  void Spawned() override {
    if (!null()) spawned_ = true;
  }
  bool IsSpawned() const override { return spawned_; }

  // RESET: pairs AFTER, JITTER, DUE_IN (durations), SPAWN, WAIT (booleans).
  has::Field Marshal() const override;
  has::AttributePtr Unmarshal(std::string_view data) const override;
  // Same delays and flags (not spawned), the time left as DUE_IN.
  has::AttributePtr Copy() const override;
  void Dump(text::tree::Node& node) const override;

 private:
  void schedule(std::chrono::nanoseconds delay,
                std::chrono::nanoseconds jit) override;

  bool spawn_ = false;
  bool wait_ = false;
  bool spawned_ = false;
};

std::unique_ptr<Reset> NewReset(std::chrono::nanoseconds after,
                                std::chrono::nanoseconds jitter, bool spawn,
                                bool wait);

// The Thing's Reset or the null Reset. Takes the Thing's read lock.
has::Reset& FindReset(const has::Thing& thing);

}  // namespace tarnway::attr

#endif  // TARNWAY_ATTR_RESET_H_
