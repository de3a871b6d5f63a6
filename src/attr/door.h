// Door: one side of a door blocking one exit while closed. The two sides of
// a door share one DoorState (shared_ptr; it lives as long as either side)
// holding the open flag and the pending return to the initial state, which
// is scheduled through the event queue as a scripted OPEN or CLOSE. No
// locks of its own: the open and close commands hold the locks of both
// locations; OtherSide runs while zones load.
#ifndef TARNWAY_ATTR_DOOR_H_
#define TARNWAY_ATTR_DOOR_H_

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "attr/attribute.h"
#include "event/cancel.h"
#include "event/clock.h"
#include "has/door.h"

namespace tarnway::attr {

// The state both sides of a door share.
struct DoorState {
  std::chrono::nanoseconds reset{0};   // delay before returning
  std::chrono::nanoseconds jitter{0};  // random extra delay
  bool init_open = false;              // the initial state
  bool open = false;                   // the current state
  bool other_side = false;             // the other side has been made
  // The Things of both sides once the other side is made; set while zones
  // load, read-only afterwards.
  has::ThingWeak sides[2];
  event::TimePoint due{};  // when the pending return is due
  event::Cancel cancel;    // the pending return, or empty
};

class Door : public Attribute<has::Door> {
 public:
  static Door& Null();

  explicit Door(NullTag tag) : Attribute(tag) {}
  Door(uint8_t direction, std::shared_ptr<DoorState> state)
      : direction_(direction), state_(std::move(state)) {}

  uint8_t Direction() const override { return direction_; }
  bool Opened() const override { return state_ && state_->open; }
  bool Closed() const override { return state_ && !state_->open; }
  void Open() override;
  void Close() override;
  void OtherSide() override;
  std::vector<has::ThingPtr> Sides() const override;

  // "It is open." or "It is closed."; "" for the null Door.
  std::string Describe() const override;
  using has::Vetoes::Check;  // the one- and many-word forms
  // Refuses a move through the closed door's exit: the first command word,
  // when it names the door's direction.
  has::VetoPtr Check(const has::Thing& actor,
                     std::span<const std::string_view> commands) const override;

  // DOOR: pairs EXIT (direction word), OPEN (boolean), RESET, JITTER
  // (durations). Written with the initial state, not the current one.
  has::Field Marshal() const override;
  has::AttributePtr Unmarshal(std::string_view data) const override;
  // A fresh state with the same settings, closed or open as initially.
  has::AttributePtr Copy() const override;
  // Calls off a pending return and drops the shared state.
  void Free() override;
  void Dump(text::tree::Node& node) const override;

  // The shared state; empty for the null Door or a freed one.
  const std::shared_ptr<DoorState>& State() const { return state_; }

 private:
  void set(bool open);

  uint8_t direction_ = 0;
  std::shared_ptr<DoorState> state_;
};

std::unique_ptr<Door> NewDoor(uint8_t direction, bool open,
                              std::chrono::nanoseconds reset,
                              std::chrono::nanoseconds jitter);

// The Thing's Door or the null Door. Takes the Thing's read lock.
has::Door& FindDoor(const has::Thing& thing);

}  // namespace tarnway::attr

#endif  // TARNWAY_ATTR_DOOR_H_
