// Cleanup: an item left lying about is cleared away: after AFTER plus up to
// JITTER "$CLEANUP <uid>" runs for the owner of the place where the item
// is. A clean-up of a container calls off those of its contents. No locks
// of its own: used by commands holding the inventory locks involved.
#ifndef TARNWAY_ATTR_CLEANUP_H_
#define TARNWAY_ATTR_CLEANUP_H_

#include <chrono>
#include <memory>

#include "attr/timed.h"
#include "attr/timer.h"
#include "has/cleanup.h"

namespace tarnway::attr {

class Cleanup : public Timed<has::Cleanup> {
 public:
  static Cleanup& Null();

  explicit Cleanup(NullTag tag) : Timed(tag) {}
  explicit Cleanup(Timer timer) : Timed(std::move(timer)) {}

  // Nothing when Active(); nothing for a Thing that is nowhere.
  void Schedule() override;
  bool Active() const override;
  // Calls off the clean-ups of the contents too.
  void Abort() override;

  // CLEANUP: pairs AFTER, JITTER, DUE_IN (durations).
  has::Field Marshal() const override;
  has::AttributePtr Unmarshal(std::string_view data) const override;
  has::AttributePtr Copy() const override;
  void Dump(text::tree::Node& node) const override;

 private:
  void schedule(std::chrono::nanoseconds delay,
                std::chrono::nanoseconds jit) override;
};

std::unique_ptr<Cleanup> NewCleanup(std::chrono::nanoseconds after,
                                    std::chrono::nanoseconds jitter);

// The Thing's Cleanup or the null Cleanup. Takes the Thing's read lock.
has::Cleanup& FindCleanup(const has::Thing& thing);

}  // namespace tarnway::attr

#endif  // TARNWAY_ATTR_CLEANUP_H_
