// Action: a Thing acts on its own: after AFTER plus up to JITTER one of its
// OnAction texts is run as "$ACTION <text>" for it, and "$ACTION" schedules
// the next act. No locks of its own: used by commands holding the inventory
// locks of the places involved.
#ifndef TARNWAY_ATTR_ACTION_H_
#define TARNWAY_ATTR_ACTION_H_

#include <chrono>
#include <memory>

#include "attr/timed.h"
#include "attr/timer.h"
#include "has/action.h"

namespace tarnway::attr {

class Action : public Timed<has::Action> {
 public:
  static Action& Null();

  explicit Action(NullTag tag) : Timed(tag) {}
  explicit Action(Timer timer) : Timed(std::move(timer)) {}

  // Nothing without an OnAction with at least one text.
  void Schedule() override;

  // ACTION: pairs AFTER, JITTER, DUE_IN (durations). Reading schedules
  // nothing.
  has::Field Marshal() const override;
  has::AttributePtr Unmarshal(std::string_view data) const override;
  // Same delays, the time left as DUE_IN, nothing pending.
  has::AttributePtr Copy() const override;
  void Dump(text::tree::Node& node) const override;

 private:
  void schedule(std::chrono::nanoseconds delay,
                std::chrono::nanoseconds jit) override;
};

std::unique_ptr<Action> NewAction(std::chrono::nanoseconds after,
                                  std::chrono::nanoseconds jitter);

// The Thing's Action or the null Action. Takes the Thing's read lock.
has::Action& FindAction(const has::Thing& thing);

}  // namespace tarnway::attr

#endif  // TARNWAY_ATTR_ACTION_H_
