// Timed: the base of the kinds that act through the event queue after a
// delay (Action, Cleanup, Reset). It owns their Timer and does what they do
// alike: suspend, resume with the time that was left, call off, free, and
// write, read and dump the timer's pairs. A kind supplies schedule(), which
// queues its own step. No locks of its own: used by commands holding the
// inventory locks of the places involved.
//
//   class Action : public Timed<has::Action> {
//     void schedule(nanoseconds delay, nanoseconds jit) override;  // queues
//   };
#ifndef TARNWAY_ATTR_TIMED_H_
#define TARNWAY_ATTR_TIMED_H_

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "attr/attribute.h"
#include "attr/timer.h"
#include "has/attribute.h"

namespace tarnway::attr {

template <class Interface>
class Timed : public Attribute<Interface> {
 public:
  // Calls off the pending step, keeping its time left.
  void Suspend() override;
  // Schedules with the time that was left; nothing when none was left.
  void Resume() override;
  // Calls off the pending step.
  void Abort() override;
  // Calls off this attribute's own step (not through Abort), then clears
  // the parent.
  void Free() override;

  const Timer& Timing() const { return timer_; }

 protected:
  explicit Timed(NullTag tag) : Attribute<Interface>(tag) {}
  explicit Timed(Timer timer) : timer_(std::move(timer)) {}

  // Queues the kind's step after `delay` plus up to `jit`.
  virtual void schedule(std::chrono::nanoseconds delay,
                        std::chrono::nanoseconds jit) = 0;

  // The field `name`: the timer's pairs and `more`, as a pair list.
  has::Field marshalTimer(std::string name,
                          std::map<std::string, std::string> more = {}) const;
  // "<address> <type> - after: A, jitter: J<more>" with the due line below.
  void dumpTimer(text::tree::Node& node, std::string_view type,
                 std::string_view more = {}) const;

  Timer timer_;
};

// Reads AFTER, JITTER and DUE_IN from a timed kind's pair list. Any other
// key goes to `other`; one it does not take (or every one, without
// `other`) is logged as "<kind>.unmarshal unknown attribute: ...".
Timer UnmarshalTimer(
    std::string_view data, std::string_view kind,
    const std::function<bool(std::string_view key, std::string_view value)>&
        other = {});

}  // namespace tarnway::attr

#endif  // TARNWAY_ATTR_TIMED_H_
